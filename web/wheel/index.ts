// The wheel studio's public surface; other folders import from here only.
export { WheelStudio } from "./WheelStudio";
// Panels the Slots tool shares with Wheel Spin.
export { EntriesPanel as EntriesEditor } from "./panels";
export { HistoryPanel } from "./studio/HistoryPanel";
export { ResultView } from "./studio/ResultView";
export { WheelStage } from "./studio/WheelStage";
// Read-only and embedded views draw a wheel outside the studio.
export { WheelCanvas, type WheelCanvasHandle } from "./canvas/WheelCanvas";
export { PresentationButton } from "./studio/PresentationControls";
export * from "./documents";
export * from "./store";
export {
  POINTER_ANGLE,
  TAU,
  flickSpeed,
  motionAt,
  planSpin,
  settlePlan,
  softCap,
  tapSpeed,
  type LaunchDescription,
  type LaunchKind,
  type SettlePlan,
  type SpinPlan,
} from "./canvas/physics";
export { sliceIndexAtPointer, wheelSlices, type WheelSlice } from "./canvas/slices";
export * from "./odds";
export * from "./appearance";
export {
  ShareCardHost,
  DEFAULT_CARD_SETTINGS,
  drawShareCard,
  openShareCard,
  closeShareCard,
  championItems,
  resultItems,
  type CardItem,
  type CardResult,
  type CardScene,
} from "./share";
