/** Storage keys of every document and preference kept in local or session storage. */
export const STORAGE_KEYS = {
  wheelLibrary: "turnaki:v12",
  spinSheet: "turnaki:spin-sheet:v6",
  teams: "turnaki:teams:v1",
  appearance: "turnaki:appearance:v1",
  cloudAutoSync: "turnaki:cloud-auto-sync:v1",
  cloudDismissed: "turnaki:cloud-dismissed:v1",
  cloudPendingCreates: "turnaki:cloud-pending-creates:v1",
  /** The document keys whose current copy lives in IndexedDB (too large for local storage). */
  overflowKeys: "turnaki:overflow:v1",
  templateFavorites: "turnaki:template-favorites:v1",
  usageQueue: "turnaki:usage-queue:v1",
  entriesView: "turnaki:entries-view:v1",
  rightPanelLayout: "turnaki:right-panel-layout:v1",
  soundsIndex: "turnaki:sounds:index:v1",
  streamOverlay: "turnaki:stream-overlay:v1",
  streamOverlayCommand: "turnaki:stream-overlay:v1:cmd",
  theme: "turnaki:theme",
  locale: "turnaki:locale:v1",
  consent: "turnaki:consent",
  welcomeNote: "turnaki:welcome-note:v1",
  welcomeNoteDismissed: "turnaki:welcome-note-dismissed",
  pwaHintDismissed: "turnaki:pwa-hint-dismissed:v1",
  releaseSplashSeenMajor: "turnaki:release-splash-seen-major:v1",
  presentationUntil: "turnaki:presentation:until",
  quilloEngine: "turnaki:quillo-engine:v1",
  quilloLocalModel: "turnaki:quillo-local-model:v2",
  quilloByok: "turnaki:quillo-byok:v2",
} as const;

/** Prefix of the older desktop update card flags (version appended). */
export const DESKTOP_UPDATE_DISMISSED_PREFIX = "turnaki:desktop-update-dismissed:";

/** Session storage keys. */
export const SESSION_KEYS = {
  homeHandoff: "turnaki:home-handoff:v1",
  chunkReload: "turnaki:chunk-reload",
  desktopUpdateLaterPrefix: "turnaki:desktop-update-later:",
  liveIdPrefix: "turnaki:live-id:",
  liveDeadPrefix: "turnaki:live-dead:",
} as const;

/** Keys of older schemas: never read, deleted at studio start and whenever storage is reclaimed. */
export const LEGACY_STORAGE_KEYS: readonly string[] = [
  "turnaki:v6",
  "turnaki:v7",
  "turnaki:v8",
  "turnaki:v9",
  "turnaki:v10",
  "turnaki:v11",
  "turnaki:spin-board:v1",
  "turnaki:spin-board:v2",
  "turnaki:spin-board:v3",
  "turnaki:spin-board:v4",
  "turnaki:spin-sheet:v1",
  "turnaki:spin-sheet:v2",
  "turnaki:spin-sheet:v3",
  "turnaki:spin-sheet:v4",
  "turnaki:spin-sheet:v5",
  "turnaki:draw-board:v1",
];
