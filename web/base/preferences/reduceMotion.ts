/** The root element's mark while the user has turned motion down in the app. */
export const REDUCE_MOTION_CLASS = "reduce-motion";

export function markReduceMotion(on: boolean): void {
  if (typeof document === "undefined") return;
  document.documentElement.classList.toggle(REDUCE_MOTION_CLASS, on);
}
