import { Suspense, lazy, useEffect } from "react";
import { WheelStudio, startStudio, useAppearanceEffects, useWheelLibrary } from "../../wheel";
import { selectStudioPage, type StudioPage, useNavigation, useRoute } from "../../base";
import { CloudSyncBadge, loadLibraryPage, registerDocumentAdapter } from "../../library";
import {
  LazyAccountPage,
  LazyCallbackPage,
  getBackendClient,
  useSession,
  type AccountRoute,
} from "../../accounts";
import { PageSpinner, ToolSkeleton } from "../frame/Placeholders";
import { PlannedPage } from "./PlannedPage";
import { useHomeHandoff } from "./homeHandoff";
import { loadDocumentAdapters, wireCloudSync } from "../cloud/cloudWiring";
import { warmAssistant } from "./loadAssistant";
import { ShareButton, loadSharePages } from "../../share";

const OverlayView = lazy(() =>
  import("../../live").then((module) => ({ default: module.OverlayView })),
);

const OverlayControl = lazy(() =>
  import("../../live").then((module) => ({ default: module.OverlayControl })),
);

const SharePages = {
  local: lazy(() => loadSharePages().then((m) => ({ default: m.LocalSharePage }))),
  short: lazy(() => loadSharePages().then((m) => ({ default: m.ShortSharePage }))),
  embed: lazy(() => loadSharePages().then((m) => ({ default: m.EmbedPage }))),
  manager: lazy(() => loadSharePages().then((m) => ({ default: m.ShareManager }))),
};

const LazyVerify = lazy(() =>
  import("../../verify").then((module) => ({ default: module.VerifyPage })),
);

/** Title and description keys of each page that later work fills in. */
const PLANNED: Readonly<
  Record<
    Exclude<
      StudioPage,
      | "wheel"
      | "teams"
      | "verify"
      | "spinSheet"
      | "library"
      | "account"
      | "authCallback"
      | "overlayView"
      | "overlayControl"
      | "embed"
      | "sharedLink"
      | "localShare"
      | "shareManager"
    >,
    readonly [string, string]
  >
> = {
  liveViewer: ["planned.liveViewer.title", "planned.liveViewer.body"],
  profile: ["planned.profile.title", "planned.profile.body"],
  templates: ["menu.templates", "planned.templates.body"],
  stats: ["planned.stats.title", "planned.stats.body"],
};

const SpinSheetPage = lazy(() =>
  import("../../tools/sheet").then((module) => {
    registerDocumentAdapter(module.sheetCloudAdapter);
    return { default: module.SpinSheetPage };
  }),
);

const TeamsPage = lazy(() =>
  import("../../tools/teams").then((module) => {
    registerDocumentAdapter(module.teamsCloudAdapter);
    return { default: module.TeamsPage };
  }),
);

const SlotsStudio = lazy(() =>
  import("../../tools/slots").then((module) => ({ default: module.SlotsStudio })),
);

// A shared or embedded link asks for its pages and the backend client at once, not after the
// studio's first render: the link's request is what the visitor waits for.
if (/\/(share|s|embed)\/[^/]+\/?$/.test(window.location.pathname)) {
  void loadSharePages();
  void getBackendClient();
}

// The studio's documents and preferences come from the device as soon as it loads.
startStudio();
wireCloudSync();
warmAssistant();

// The Library lists sheets and Teams too, so their stores load with it.
const LibraryPage = lazy(() =>
  Promise.all([loadLibraryPage(), loadDocumentAdapters()]).then(([module]) => ({
    default: module.LibraryPage,
  })),
);

/** The studio: every non-home route, picking its page from the route. */
export function Studio() {
  const route = useRoute();
  const setNavLocked = useNavigation((state) => state.setNavLocked);
  // While a wheel spins the rail stays put, so the active wheel cannot change under it.
  const spinning = useWheelLibrary((state) => state.isSpinning);
  useEffect(() => setNavLocked(spinning), [spinning, setNavLocked]);
  useAppearanceEffects();
  // A spin cannot outlive the studio.
  useEffect(() => () => setNavLocked(false), [setNavLocked]);

  // A password-recovery link shows its set-password form on whichever route it opened.
  const recovery = useSession((state) => state.recovery);
  const page = selectStudioPage(route, { recoveryInProgress: recovery });
  useHomeHandoff(route, page === "wheel" && route.mode === "wheel");
  if (page === "wheel") {
    if (route.mode === "slots") {
      return (
        <Suspense fallback={<ToolSkeleton mode="slots" />}>
          <CloudSyncBadge kind="wheel" />
          <SlotsStudio shareButton={<ShareButton type="slots" className="slots-button" />} />
        </Suspense>
      );
    }
    return (
      <>
        <CloudSyncBadge kind="wheel" />
        <WheelStudio shareButton={<ShareButton type="wheel" />} />
      </>
    );
  }
  if (page === "spinSheet") {
    return (
      <Suspense fallback={<ToolSkeleton mode="spinSheet" />}>
        <CloudSyncBadge kind="sheet" />
        <SpinSheetPage />
      </Suspense>
    );
  }
  if (page === "teams") {
    return (
      <Suspense fallback={<ToolSkeleton mode="teams" />}>
        <CloudSyncBadge kind="teams" />
        <TeamsPage />
      </Suspense>
    );
  }
  if (page === "library") {
    return (
      <Suspense fallback={<PageSpinner />}>
        <LibraryPage />
      </Suspense>
    );
  }
  if (page === "overlayView") {
    return (
      <Suspense fallback={null}>
        <OverlayView />
      </Suspense>
    );
  }
  if (page === "overlayControl") {
    return (
      <Suspense fallback={<PageSpinner />}>
        <OverlayControl />
      </Suspense>
    );
  }
  if (
    page === "embed" ||
    page === "sharedLink" ||
    page === "localShare" ||
    page === "shareManager"
  ) {
    return (
      <Suspense fallback={<PageSpinner />}>
        {page === "embed" && <SharePages.embed id={route.embedId ?? ""} />}
        {page === "sharedLink" && <SharePages.short key={route.shareId} id={route.shareId ?? ""} />}
        {page === "localShare" && <SharePages.local />}
        {page === "shareManager" && <SharePages.manager />}
      </Suspense>
    );
  }
  if (page === "verify") {
    return (
      <Suspense fallback={<PageSpinner />}>
        <LazyVerify />
      </Suspense>
    );
  }
  if (page === "authCallback") {
    return (
      <Suspense fallback={<PageSpinner />}>
        <LazyCallbackPage />
      </Suspense>
    );
  }
  if (page === "account") {
    return (
      <Suspense fallback={<PageSpinner />}>
        <LazyAccountPage route={(route.auth ?? "login") as AccountRoute} />
      </Suspense>
    );
  }
  const [titleKey, bodyKey] = PLANNED[page];
  return <PlannedPage key={page} titleKey={titleKey} bodyKey={bodyKey} />;
}
