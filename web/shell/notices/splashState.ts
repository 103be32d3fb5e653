import { create } from "zustand";

interface SplashState {
  /** The major whose release splash is open, if any. */
  readonly major: number | undefined;
  open(major: number): void;
  close(): void;
}

/** Which release splash is open: at start, from the home badge or from What's new. */
export const useSplash = create<SplashState>()((set) => ({
  major: undefined,
  open: (major) => set({ major }),
  close: () => set({ major: undefined }),
}));
