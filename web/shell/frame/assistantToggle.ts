// The rail's assistant button appears only while something offers the assistant's panel: the
// panel registers its open state and toggle here when it mounts, and withdraws them when it goes.
import { create } from "zustand";

export interface AssistantToggle {
  readonly open: boolean;
  readonly toggle: () => void;
}

export const useAssistantToggle = create<{ readonly toggle: AssistantToggle | undefined }>(() => ({
  toggle: undefined,
}));

/** Offers the panel's toggle to the rail (undefined withdraws it). */
export function provideAssistantToggle(toggle: AssistantToggle | undefined): void {
  useAssistantToggle.setState({ toggle });
}
