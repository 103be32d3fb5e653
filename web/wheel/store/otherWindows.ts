import { STORAGE_KEYS } from "../../library";
import { adoptStoredWheelLibrary } from "./persistence";
import { useWheelLibrary } from "./wheelLibraryStore";

let following = true;

/**
 * A page that follows the stored library by its own rules (the stream overlay, which also takes
 * the other window's active wheel) turns the studio's following off while it is shown.
 */
export function setFollowingOtherWindows(on: boolean): void {
  following = on;
}

/**
 * Another window of this browser (a second studio tab, the stream overlay recording a spin)
 * saved the wheel library. Without this, our older copy would be written over its work at our
 * next edit. We take its save whenever we have nothing unsaved of our own (a queued write, or
 * one the device refused, as when a huge wheel does not fit: then ours is newer and is written
 * as before); a spin under way holds the change until it has landed.
 * Returns the function that stops following.
 */
export function followOtherWindows(hasUnsaved: () => boolean): () => void {
  if (typeof window === "undefined") return () => undefined;
  let waiting = false;
  const follow = () => {
    waiting = false;
    if (following && !hasUnsaved()) adoptStoredWheelLibrary();
  };
  const onStorage = (event: StorageEvent) => {
    // A cleared storage (key null) is a change of the library too.
    if (event.key !== STORAGE_KEYS.wheelLibrary && event.key !== null) return;
    if (useWheelLibrary.getState().isSpinning) waiting = true;
    else follow();
  };
  window.addEventListener("storage", onStorage);
  const stopWatchingSpins = useWheelLibrary.subscribe((state, previous) => {
    if (waiting && previous.isSpinning && !state.isSpinning) follow();
  });
  return () => {
    window.removeEventListener("storage", onStorage);
    stopWatchingSpins();
  };
}
