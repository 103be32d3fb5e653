/** A mouse or pen drag starts after this much movement (px). */
export const DRAG_START_PX = 5;
/** A touch drag starts after the finger rests this long (ms)… */
export const TOUCH_HOLD_MS = 160;
/** …moving no more than this (px); more movement first is a scroll. */
export const TOUCH_TOLERANCE_PX = 8;

export type GestureResult =
  | { readonly kind: "tap" }
  | { readonly kind: "drop"; readonly x: number; readonly y: number }
  | { readonly kind: "none" };

export interface GestureTimers {
  set(callback: () => void, ms: number): number;
  clear(id: number): void;
}

const windowTimers: GestureTimers = {
  set: (callback, ms) => window.setTimeout(callback, ms),
  clear: (id) => window.clearTimeout(id),
};

/**
 * One press on a name: a tap, a drag that drops somewhere, or a scroll that is none of ours.
 * Fed with pointer positions; the owner asks `dragging` to show the drag and to hold the page still.
 */
export class MoveGesture {
  private readonly startX: number;
  private readonly startY: number;
  private readonly touch: boolean;
  private holdTimer: number | undefined;
  private state: "pressed" | "dragging" | "abandoned" = "pressed";

  constructor(
    x: number,
    y: number,
    pointerType: string,
    private readonly onDragStart: () => void = () => undefined,
    private readonly timers: GestureTimers = windowTimers,
  ) {
    this.startX = x;
    this.startY = y;
    this.touch = pointerType === "touch";
    if (this.touch) {
      this.holdTimer = this.timers.set(() => {
        this.holdTimer = undefined;
        if (this.state === "pressed") this.begin();
      }, TOUCH_HOLD_MS);
    }
  }

  get dragging(): boolean {
    return this.state === "dragging";
  }

  move(x: number, y: number): void {
    if (this.state !== "pressed") return;
    const distance = Math.hypot(x - this.startX, y - this.startY);
    if (this.touch) {
      if (distance > TOUCH_TOLERANCE_PX) this.abandon();
    } else if (distance > DRAG_START_PX) {
      this.begin();
    }
  }

  end(x: number, y: number): GestureResult {
    const state = this.state;
    this.abandon();
    if (state === "dragging") return { kind: "drop", x, y };
    return state === "pressed" ? { kind: "tap" } : { kind: "none" };
  }

  cancel(): void {
    this.abandon();
  }

  private begin(): void {
    this.state = "dragging";
    this.onDragStart();
  }

  private abandon(): void {
    if (this.holdTimer !== undefined) this.timers.clear(this.holdTimer);
    this.holdTimer = undefined;
    this.state = "abandoned";
  }
}
