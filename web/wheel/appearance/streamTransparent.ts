import { useEffect } from "react";
import {
  listenOverlayCommands,
  readOverlayState,
  sendOverlayCommand,
  updateOverlayState,
} from "../../library";
import { appearanceStoreApi } from "./appearanceStore";

/**
 * The stream overlay's transparent background, switched from the studio's settings or the
 * overlay's control panel: the appearance preference, the overlay's stored state (so an overlay
 * opened later starts right) and a command to any overlay already open.
 */
export function setStreamTransparent(transparent: boolean, now: number = Date.now()): void {
  appearanceStoreApi().getState().setStreamTransparent(transparent);
  updateOverlayState({ transparent }, now);
  sendOverlayCommand({ type: "set-transparent", value: transparent }, now);
}

function adopt(transparent: boolean): void {
  const store = appearanceStoreApi().getState();
  if (store.streamTransparent !== transparent) store.setStreamTransparent(transparent);
}

/**
 * Keeps this window's switch in step with the other windows of the browser. The overlay state
 * is written at once, the appearance key a moment later, so a window opened in between takes
 * the state's flag once a command has set it.
 */
export function useFollowStreamTransparent(): void {
  useEffect(() => {
    const stored = readOverlayState();
    if (stored.lastCommandAt > 0) adopt(stored.transparent);
    return listenOverlayCommands((command) => {
      if (command.type === "set-transparent") adopt(command.value === true);
    });
  }, []);
}
