import { useEffect } from "react";
import { t, type RouteState } from "../../base";
import { activeWheel, eligibleCount, spinActiveWheel, useWheelLibrary } from "../../wheel";
import { requestShareDialog } from "../../share";
import { clearHandoff, readHandoff, type Handoff } from "../home/handoff";
import { CLASS_NAMES } from "../home/recentWork";

/** The studio tries to finish a home page action for this long after it first tries. */
export const HANDOFF_PATIENCE_MS = 5000;
const SPIN_DELAY_MS = 400;

let pending: Handoff | undefined;
let firstTry: number | undefined;
let sampleFilled = false;

/** Makes a saved sheet the active one; the Spin Sheet module is the page's own, already loading. */
function openSheet(sheetId: string): void {
  void import("../../tools/sheet")
    .then(({ sheetStore }) => {
      const state = sheetStore.getState();
      if (state.activeSheetId !== sheetId && state.sheets.some((s) => s.id === sheetId)) {
        state.selectSheet(sheetId);
      }
    })
    .catch(() => undefined);
}

/** Read when the studio starts (it mounts afresh on every way in from the home page). */
export function takeHandoff(now = Date.now()): void {
  pending = readHandoff(now);
  firstTry = undefined;
  sampleFilled = false;
}

function finish(): void {
  pending = undefined;
  clearHandoff();
}

/** One attempt; the studio calls it on every change until the hand-off is done. */
export function tryHandoff(route: RouteState, now: number): void {
  const handoff = pending;
  if (!handoff) return;
  firstTry ??= now;
  const shared = route.shareId !== undefined || route.localShare || route.embedId !== undefined;
  if (now - firstTry > HANDOFF_PATIENCE_MS || route.auth !== undefined || shared) return finish();
  if (handoff.kind === "open-sheet") {
    finish();
    if (route.mode === "spinSheet") openSheet(handoff.sheetId);
    return;
  }
  if (handoff.kind === "share") {
    // The tool's Share button opens its dialog as soon as it shows, on either tool.
    finish();
    if (route.mode === (handoff.mode === "slots" ? "slots" : "wheel")) {
      requestShareDialog();
    }
    return;
  }
  if (route.mode !== "wheel") return finish();

  const store = useWheelLibrary.getState();
  const wheel = activeWheel(store);
  if (!wheel) return; // the studio has not shown a wheel yet
  if (handoff.kind === "new-wheel") {
    // Cleared first: the new wheel is a store change, and every change calls back in here.
    finish();
    store.createWheel(t("studio.newWheel"));
    return;
  }
  if (handoff.kind === "open" || handoff.kind === "spin") {
    if (wheel.id !== handoff.wheelId) {
      if (!store.wheels.some((w) => w.id === handoff.wheelId)) return finish();
      store.selectWheel(handoff.wheelId);
      return;
    }
    if (handoff.kind === "open") return finish();
  }
  if (handoff.kind === "spin-sample" && eligibleCount(wheel) < 2) {
    // Fill an empty wheel once; a wheel that already had entries is the user's: leave it.
    if (sampleFilled || wheel.entries.length > 0) return finish();
    sampleFilled = true;
    store.setEntryLines(wheel.id, CLASS_NAMES.join("\n"));
    return;
  }
  if (store.multiView) return finish();
  if (eligibleCount(wheel) >= 2) {
    finish();
    window.setTimeout(() => void spinActiveWheel(), SPIN_DELAY_MS);
  }
}

/**
 * Finishes a home page action in the studio (spin this wheel, open that one or that sheet, start a
 * new wheel). Wheel actions wait until the wheel studio is shown; on other pages they are cleared.
 */
export function useHomeHandoff(route: RouteState, wheelShown: boolean): void {
  useEffect(() => takeHandoff(), []);
  useEffect(() => {
    if (!pending || (route.mode === "wheel" && !wheelShown)) return;
    const attempt = () => tryHandoff(route, Date.now());
    // Listen first: an attempt may change the store itself (select a wheel, fill the sample).
    const unsubscribe = useWheelLibrary.subscribe(attempt);
    attempt();
    const timer = window.setTimeout(attempt, HANDOFF_PATIENCE_MS + 50);
    return () => {
      unsubscribe();
      window.clearTimeout(timer);
    };
  }, [route, wheelShown]);
}
