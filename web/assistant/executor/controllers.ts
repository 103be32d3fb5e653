// The wheel's trusted controllers as the executor sees them. The studio registers them; every
// edit goes through the wheel store's own operations and every draw through its own spin.
import type { QuilloWheel, QuilloWheelSettings, WheelStoreState } from "./wheelModel";

export interface WheelController {
  getSnapshot(wheelId?: string): QuilloWheel | null;
  getStateSnapshot(): WheelStoreState;
  restoreState(state: WheelStoreState): void;
  createWheel(title: string): QuilloWheel | undefined;
  selectWheelByTitle(title: string): QuilloWheel | undefined;
  renameWheel(wheelId: string, title: string): QuilloWheel | undefined;
  addEntries(wheelId: string, texts: readonly string[]): QuilloWheel | undefined;
  updateEntry(wheelId: string, entryId: string, text: string): QuilloWheel | undefined;
  patchEntry(wheelId: string, entryId: string, patch: { weight: number }): QuilloWheel | undefined;
  updateSettings(
    wheelId: string,
    patch: Partial<QuilloWheelSettings> & Record<string, unknown>,
  ): QuilloWheel | undefined;
  removeEntries(wheelId: string, entryIds: readonly string[]): QuilloWheel | undefined;
  setWinnerCount(wheelId: string, count: number): QuilloWheel | undefined;
  setReplacementMode(wheelId: string, withReplacement: boolean): QuilloWheel | undefined;
  disableWinners(wheelId: string, entryIds: readonly string[]): QuilloWheel | undefined;
  shuffleEntries(wheelId: string): QuilloWheel | undefined;
  sortEntries(wheelId: string): QuilloWheel | undefined;
  removeDuplicateEntries(wheelId: string): QuilloWheel | undefined;
}

export interface SpinWinner {
  readonly wheelId: string;
  readonly wheelTitle: string;
  readonly winnerText: string;
  readonly winnerEntryId?: string;
}

export type TrustedSpinRun =
  | { readonly status: "completed"; readonly results: readonly SpinWinner[] }
  | { readonly status: "cancelled" }
  | { readonly status: "failed"; readonly code: string };

/** Runs the real spin with its animation; the signal is never used to cut a started spin. */
export interface TrustedSpinExecutor {
  execute(wheelId: string): Promise<TrustedSpinRun>;
}

export interface Navigator {
  navigate(destination: string): Promise<boolean> | boolean;
  currentPath(): string;
}
