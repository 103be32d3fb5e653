// Live rooms and the stream overlay; other folders import from here only.
export { OverlayView } from "./overlay/OverlayView";
export { OverlayControl } from "./overlay/OverlayControl";
