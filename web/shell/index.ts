// The shell's public surface for the other subsystems.
export * from "./i18n";
export {
  APP_VERSION,
  BRIDGE_GLOBAL,
  DESKTOP_HOST_NAME,
  PRODUCT_NAME,
  detectDesktopHost,
  isDesktopHost,
} from "./host";
export {
  NAVIGATION_EVENT,
  addressFor,
  followInApp,
  navigate,
  segmentsInAddress,
  useNavigation,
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
export { PUBLIC_SITE_ORIGIN } from "./routes/metadata";
export {
  CHUNK_RELOAD_KEY,
  UPDATE_AVAILABLE_EVENT,
  isModuleLoadError,
  reloadNow,
  reloadOnce,
} from "./boot/recovery";
export { applyTheme, readTheme, THEME_EVENT, THEME_KEY, type Theme } from "./preferences/theme";
export { presentationUntil, syncPresentation, PRESENTATION_KEY } from "./preferences/presentation";
export { warmStudio } from "./studio/loadStudio";
