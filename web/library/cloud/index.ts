// The cloud library: items and versions on the backend, sync of the tools' documents.
export * from "./types";
export {
  CloudBackendError,
  clientBackend,
  type CloudBackend,
  type ChosenIdItem,
  type CloudItemChanges,
  type NewCloudItem,
  type NewCloudVersion,
  type SyncParams,
} from "./backend";
export {
  CLOUD_LIST_LIMIT,
  CREATE_BATCH,
  CloudIdTakenError,
  CloudNotConfiguredError,
  createCloudItems,
  archiveCloudItem,
  deleteCloudItem,
  duplicateCloudItem,
  listCloudItems,
  listCloudVersions,
  saveCloudItem,
  syncItemToCloud,
  unarchiveCloudItem,
  updateCloudItem,
  type NewItem,
  type NewItemWithId,
  type SyncAnswer,
  type SyncRequest,
} from "./cloudItems";
export {
  acceptsConfiguration,
  isSheetConfiguration,
  isTeamConfiguration,
  setWheelConfigurationCheck,
} from "./configChecks";
export {
  cloudTypeOf,
  documentAdapter,
  documentAdapters,
  isDeviceOnly,
  isDirty,
  kindOfType,
  needsSync,
  registerDocumentAdapter,
  subscribeDocuments,
  syncKey,
  type DocumentAdapter,
  type DocumentKind,
  type SyncDocument,
} from "./documents";
export {
  memoryPendingCreates,
  newCloudId,
  storedPendingCreates,
  type PendingCreates,
} from "./pendingCreates";
export {
  dismissCloudItem,
  readAutoSync,
  readDismissed,
  undismissCloudItem,
  writeAutoSync,
} from "./preferences";
export {
  cloudSession,
  setCloudBackend,
  setCloudClient,
  setCloudUser,
  signedInUser,
  useCloudSession,
  type CloudSessionState,
  type CloudUser,
} from "./session";
export {
  syncBadge,
  waitingCount,
  type SyncBadge,
  type SyncContext,
  type SyncStatus,
} from "./syncStatus";
export {
  createSyncEngine,
  type SyncEngine,
  type SyncEngineState,
  type SyncOptions,
} from "./syncEngine";
export {
  AUTO_SYNC_DELAY_MS,
  AUTO_SYNC_INTERVAL_MS,
  BACKGROUND_SYNC_TAG,
  FLUSH_MESSAGE,
  startAutoSync,
} from "./autoSync";
export {
  cloudSync,
  flushCloudSync,
  setAutoSyncPreference,
  startCloudSync,
  useSyncState,
} from "./cloudSync";
export { CloudSyncBadge } from "./SyncBadge";
