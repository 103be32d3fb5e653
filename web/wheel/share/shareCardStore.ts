// Which card the designer shows; the designer's own settings live only while it is open.
import { create } from "zustand";
import type { CardItem } from "./cardText";

interface ShareCardState {
  readonly items: readonly CardItem[] | null;
}

export const useShareCard = create<ShareCardState>(() => ({ items: null }));

export function openShareCard(items: readonly CardItem[]): void {
  if (items.length > 0) useShareCard.setState({ items });
}

export function closeShareCard(): void {
  useShareCard.setState({ items: null });
}
