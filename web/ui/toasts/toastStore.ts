import { create } from "zustand";

export type ToastTone = "info" | "success" | "error";

export interface Toast {
  readonly id: number;
  readonly message: string;
  readonly tone: ToastTone;
}

interface ToastState {
  readonly toasts: readonly Toast[];
  show(message: string, tone?: ToastTone, durationMs?: number): number;
  dismiss(id: number): void;
}

let nextId = 1;

/** Short messages shown at the edge of the screen; callers pass already-translated text. */
export const useToasts = create<ToastState>((set, get) => ({
  toasts: [],
  show(message, tone = "info", durationMs = 4000) {
    const id = nextId++;
    set({ toasts: [...get().toasts, { id, message, tone }] });
    if (durationMs > 0) setTimeout(() => get().dismiss(id), durationMs);
    return id;
  },
  dismiss(id) {
    set({ toasts: get().toasts.filter((toast) => toast.id !== id) });
  },
}));

/** Shows a toast from code outside React. */
export function showToast(message: string, tone: ToastTone = "info", durationMs?: number): number {
  return useToasts.getState().show(message, tone, durationMs);
}
