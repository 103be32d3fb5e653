export {
  APPEARANCE_VERSION,
  DEFAULT_APPEARANCE,
  appearanceStoreApi,
  appearanceText,
  createAppearanceStore,
  prefersReducedMotion,
  readAppearance,
  useAppearance,
  type AppearancePreferences,
  type AppearanceState,
} from "./appearanceStore";
export {
  BRAND_PALETTE,
  customPaletteId,
  normalizeSavedPalette,
  normalizePaletteColor,
  normalizePaletteColors,
  paletteDescriptionKey,
  palettePreviewCss,
  resolvePalette,
  type Palette,
} from "./palettes";
export { LABEL_FONTS, DEFAULT_LABEL_FONT } from "./labelFonts";
export {
  COLOR_BLIND_FILTERS,
  COLOR_BLIND_MODES,
  applyColorBlindFilter,
  simulateColorBlindness,
  type ColorBlindMode,
} from "./colorBlind";
export {
  DARK_PRESET_BACKGROUND,
  DEFAULT_PAGE_BACKGROUND,
  normalizeBackgroundColor,
  normalizePageBackground,
  pageBackgroundStyle,
} from "./pageBackground";
export {
  SoundPlayer,
  soundPlayer,
  type CustomSound,
  type SoundSettings,
} from "./sounds/soundPlayer";
export { SOUND_PACKS, soundPackId, type SoundPackId } from "./sounds/packs";
export {
  SoundUploadError,
  chooseLibrarySound,
  clearCustomSound,
  readCustomSound,
  readSoundIndex,
  uploadCustomSound,
  type SoundKind,
  type SoundRecord,
} from "./sounds/customSounds";
export { MAX_SOUND_BYTES, checkSoundUpload, soundMimeType } from "./sounds/soundFiles";
export { loadWheelSounds, useWheelSounds } from "./sounds/wheelSounds";
export { celebrateWinners, throwConfetti, type ConfettiThrow } from "./confetti";
export { installStudioEffects } from "./studioEffects";
export { moveLegacyBackgrounds } from "./legacyBackgrounds";
export { reloadWheelLibrary, startStudio } from "./studioStart";
export { setStreamTransparent, useFollowStreamTransparent } from "./streamTransparent";
export { useAppearanceEffects } from "./appearanceEffects";
export { AccessibilitySection } from "./panels/AccessibilitySection";
export { BackgroundSection, type BackgroundSectionProps } from "./panels/BackgroundSection";
export { SoundSection } from "./panels/SoundSection";
export { PaletteStudio, type PaletteStudioProps } from "./panels/PaletteStudio";
export { retainedBackgroundReferences } from "./panels/retainedReferences";
export {
  DEFAULT_CAPABILITIES,
  DEFAULT_QUERIES,
  mediaCapabilities,
  reportUnsplashDownload,
  searchMedia,
  type MediaCapabilities,
  type MediaItem,
  type MediaKind,
  type MediaSearchResult,
} from "./mediaSearch";
export { CURATED_PHOTOS, searchCuratedPhotos } from "./curatedPhotos";
