export { STORAGE_KEYS, SESSION_KEYS, LEGACY_STORAGE_KEYS } from "./storage/storageKeys";
export { browserLocalStorage, type StorageLike } from "./storage/storageTypes";
export { isQuotaExceededError } from "./storage/quotaErrors";
export { createSafeStorage, safeStorage, type SafeStorage } from "./storage/safeStorage";
export {
  createDeferredStorage,
  idleSchedule,
  pageLifecycle,
  type DeferredStorage,
  type DeferredStorageOptions,
} from "./storage/deferredStorage";
export {
  onStorageError,
  onStorageRecovered,
  type StorageErrorReport,
  type StorageRecoveredReport,
} from "./storage/storageEvents";
export {
  estimateLocalStorageBytes,
  isStoragePressure,
  readStorageQuota,
  type StorageQuota,
} from "./storage/quotaEstimate";
export {
  quotaSafeWrite,
  reclaimLocalStorage,
  removeLegacyKeys,
  slimStoredJson,
  trimHistory,
} from "./storage/reclaim";
export { registerStorageToasts, storageFailureText } from "./storage/storageToasts";
export {
  BACKGROUND_ASSET_PREFIX,
  backgroundAssetId,
  collectAssetReferences,
  isBackgroundAssetReference,
} from "./media/assetReference";
export { BackgroundAssetError, type BackgroundAssetErrorCode } from "./media/backgroundAssetError";
export {
  MAX_BACKGROUND_ASSET_BYTES,
  MAX_BACKGROUND_LIBRARY_BYTES,
  deleteBackgroundAsset,
  pruneUnusedBackgroundAssets,
  readBackgroundAttribution,
  rememberBackgroundAttribution,
  resolveBackgroundAsset,
  saveBackgroundAsset,
  type SavedBackgroundAsset,
} from "./media/backgroundAssets";
export type { BackgroundAttribution } from "./media/mediaDatabase";
export { compressImageBlob, readImageAsBlob } from "./media/imagePreparation";
export {
  APPEARANCE_OWNER,
  LOGO_OWNER_PREFIX,
  isLegacyDataUrl,
  migrateLegacyBackgroundCandidates,
  saveLegacyBackgroundDataUrl,
  type LegacyBackgroundCandidate,
} from "./media/legacyMigration";
export { imageUploadErrorKey } from "./media/uploadErrors";
export {
  WHEEL_LIBRARY_VERSION,
  createWheelLibraryStorage,
  readWheelLibraryText,
  wheelLibraryText,
  type StoredWheelLibrary,
  type WheelLibraryStorage,
} from "./storage/wheelLibraryStorage";
export { directKey, type DirectKey } from "./storage/directKey";
export { OVERFLOW_DB_NAME, createOverflow, pageOverflow, type Overflow } from "./storage/overflow";
export { reclaimDeviceStorage } from "./storage/reclaimDevice";
export {
  flushStudioWrites,
  startStudioStorage,
  studioWriters,
  type StudioStorage,
} from "./storage/studioStorage";
export {
  uploadBackgroundImage,
  type BackgroundUploadKind,
  type UploadedBackground,
} from "./media/backgroundUpload";
export * from "./backup";
export { USAGE_QUEUE_KEY, pendingUsage, queueUsage, type UsageMetric } from "./usage/usageQueue";
export * from "./cloud";
/** The Library page's own chunk, loaded when the page is first shown. */
export const loadLibraryPage = () => import("./page/LibraryPage");
export {
  buildCards,
  cardAlias,
  displayTitle,
  filterCards,
  type LibraryCard,
  type CardSyncState,
} from "./page/cards";
export {
  openCloudItem,
  reloadCloudList,
  type DeleteScope,
  type Deletion,
} from "./page/libraryActions";
export {
  LIBRARY_CONTROLLER_ID,
  LIBRARY_LIST_LIMIT,
  createLibraryController,
  type LibraryController,
  type LibraryControllerOptions,
  type LibraryFailureCode,
  type LibraryItemSummary,
  type LibraryItemSyncState,
  type LibraryListFilter,
  type LibraryOutcome,
  type LibraryRefusal,
  type LibrarySource,
} from "./page/libraryController";
export * from "./templates";
export {
  DEFAULT_OVERLAY_STATE,
  OVERLAY_CHANNEL_NAME,
  OVERLAY_COMMAND_TYPES,
  listenOverlayCommands,
  parseOverlayCommand,
  parseOverlayState,
  readOverlayState,
  sendOverlayCommand,
  updateOverlayState,
  writeOverlayState,
  type OverlayCommand,
  type OverlayCommandType,
  type OverlayState,
} from "./overlay/overlayChannel";
