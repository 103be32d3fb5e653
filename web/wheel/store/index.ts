export {
  DEFAULT_WHEEL_TITLE,
  defaultLibrary,
  normalizePalette,
  normalizeWheelLibrary,
  type PersistedWheelLibrary,
  type SpinMode,
} from "./library";
export {
  activeWheel,
  useWheelLibrary,
  type CloudWheelImport,
  type ImportedEntryList,
  type ImportOptions,
  type StudioViewState,
  type WheelLibraryOperations,
  type WheelLibraryState,
} from "./wheelLibraryStore";
export {
  adoptStoredWheelLibrary,
  inMemoryPersistence,
  persistedPart,
  setWheelLibraryPersistence,
  type WheelLibraryPersistence,
} from "./persistence";
export { followOtherWindows, setFollowingOtherWindows } from "./otherWindows";
export {
  disableWinners,
  eligibleCount,
  recordResults,
  requestedWinners,
  selectSpin,
  type SpinResult,
  type SpinSelection,
  type SpinSelectionStatus,
  type WinnerRef,
} from "./controller";
export {
  MultiSpinQueue,
  animateSpin,
  announceResults,
  isSpinLocked,
  multiSpinQueue,
  registerWheelAnimator,
  requestStudioSpin,
  resultsOf,
  spinActiveWheel,
  spinCutoffMs,
  type SpinOutcome,
  type SpinRefusal,
  type SpinRequestAnswer,
  type WheelAnimator,
} from "./spinFlow";
export {
  liveSpinGate,
  setLiveSpinGate,
  setStudioEffects,
  studioEffects,
  type ConfettiRequest,
  type LiveSpinGate,
  type StudioEffects,
} from "./effects";
export { wheelCloudAdapter } from "./cloudAdapter";
