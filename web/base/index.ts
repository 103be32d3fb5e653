// The base floor: what every subsystem needs (languages, host detection, routes and navigation).
export * from "./i18n";
export {
  APP_VERSION,
  BRIDGE_GLOBAL,
  DESKTOP_HOST_NAME,
  PRODUCT_NAME,
  detectDesktopHost,
  isDesktopHost,
  openOutside,
} from "./host";
export {
  NAVIGATION_EVENT,
  addressFor,
  followInApp,
  navigate,
  segmentsInAddress,
  useNavigation,
  installInAppNavigation,
  useRoute,
  type LeaveGuard,
} from "./routes/navigation";
export {
  TOOL_PATHS,
  isHomeRoute,
  parseRoute,
  routePath,
  type AuthPage,
  type RouteState,
  type ToolMode,
} from "./routes/routeState";
export { canonicalPath, isApplicationPath } from "./routes/catalogue";
export { selectStudioPage, type StudioPage } from "./routes/pageSelection";
export { PUBLIC_SITE_ORIGIN, applyPageMetadata, pageMetadata } from "./routes/metadata";
export { inFrame, isEmbeddedSurface, isHostedSurface } from "./routes/surfaces";
export { TitleIndex, titleKey, titleNormalForm, uniqueTitle } from "./titles";
export { cleanItemTitle, fnv1a, hashAlias } from "./aliases";
export {
  PRESENTATION_EVENT,
  PRESENTATION_KEY,
  endPresentation,
  followStoredPresentation,
  formatRemaining,
  isPresentationActive,
  presentationRemaining,
  presentationUntil,
  startPresentation,
  syncPresentation,
} from "./preferences/presentation";
export { usePresentation, type PresentationState } from "./preferences/usePresentation";
export { REDUCE_MOTION_CLASS, markReduceMotion } from "./preferences/reduceMotion";
export { SITE_API_BASE, siteApiAddress } from "./siteApi";
export { DOCUMENT_ICONS, isDocumentIcon, type DocumentIconId } from "./documentIcons";
export {
  FEATURED_GUIDES,
  GUIDES,
  GUIDE_CATEGORIES,
  findGuide,
  guideCategoryKey,
  guidePath,
  guideSummaryKey,
  guideTitleKey,
  type Guide,
  type GuideCategory,
} from "./guides/catalogue";
export {
  DOWNLOADS_LISTING,
  downloadAddress,
  fetchDownloads,
  formatSize,
  parseDownloads,
  type DownloadFile,
} from "./downloads";
