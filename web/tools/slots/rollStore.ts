import { create } from "zustand";
import type { HistoryEntry } from "../../wheel";
import type { ReelTarget, StripRow } from "./strip";

/** Where one reel is told to land in a roll. */
export interface AnimationTarget extends ReelTarget {
  readonly wheelId: string;
  /** The roll's sequence number: a reel animates once per roll. */
  readonly seq: number;
  readonly durationMs: number;
  /** The reel's rows when it was drawn; they stay on the reel until the next roll. */
  readonly rows: readonly StripRow[];
}

/** The roll's on-screen state; documents stay in the wheel library. */
export interface SlotsRollState {
  readonly seq: number;
  readonly rolling: boolean;
  readonly targets: Readonly<Record<string, AnimationTarget>>;
  /** The recorded result shown under the reels. */
  readonly shownResult: readonly HistoryEntry[] | null;
  /** The Slots view is on screen. */
  readonly mounted: boolean;
}

export const useSlotsRoll = create<SlotsRollState>()(() => ({
  seq: 0,
  rolling: false,
  targets: {},
  shownResult: null,
  mounted: false,
}));
