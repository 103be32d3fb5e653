import { Suspense, useEffect } from "react";
import { LiveAnnouncer, ToastHost } from "../ui";
import { ErrorBoundary } from "./boot/ErrorBoundary";
import { PageBoundary } from "./boot/PageBoundary";
import { PageSpinner, ToolSkeleton } from "./frame/Placeholders";
import { PresentationChip } from "./frame/PresentationChip";
import { Rail } from "./frame/Rail";
import { SettingsHost } from "./frame/SettingsHost";
import { currentRailItem } from "./frame/railItems";
import {
  LanguageProvider,
  useI18n,
  applyPageMetadata,
  pageMetadata,
  useRoute,
  selectStudioPage,
  isHomeRoute,
  type RouteState,
  inFrame,
  isEmbeddedSurface,
} from "../base";
import { trackSession, useSession } from "../accounts";
import { LazyHome } from "./home/loadHome";
import { LazyStudio } from "./studio/loadStudio";
import { NoticesHost } from "./notices/NoticesHost";
import { Banners } from "./updates/Banners";

function Placeholder({ route, home }: { readonly route: RouteState; readonly home: boolean }) {
  const page = home ? undefined : selectStudioPage(route);
  if (route.mode !== "menu" && page === "wheel") return <ToolSkeleton mode={route.mode} />;
  if (route.mode === "teams" && page === "teams") return <ToolSkeleton mode="teams" />;
  if (route.mode === "spinSheet" && page === "spinSheet") return <ToolSkeleton mode="spinSheet" />;
  return <PageSpinner />;
}

const framed = inFrame();

/** The frame every page lives in: rail, main content, banners and toasts. */
function Shell() {
  const route = useRoute();
  const { locale, t } = useI18n();
  const rail = currentRailItem(route);
  // A recovery link opened on any route, the home page included, shows the set-password form,
  // which the studio's pages hold.
  const recovery = useSession((state) => state.recovery);
  const home = isHomeRoute(route) && !recovery;
  const address = window.location.pathname + window.location.search;

  useEffect(() => {
    applyPageMetadata(pageMetadata(address, locale), locale);
  }, [address, locale]);

  // The account session is followed once a page needs it or this device holds one.
  useEffect(() => trackSession(route), [route]);

  return (
    <>
      <a className="skip-link" href="#main-content">
        {t("app.skipToContent")}
      </a>
      <div className={`app-frame ${rail === "hidden" ? "app-frame-bare" : ""}`}>
        {rail !== "hidden" && <Rail current={rail} />}
        <main id="main-content" className="app-main" tabIndex={-1}>
          <PageBoundary address={address}>
            <Suspense fallback={<Placeholder route={route} home={home} />}>
              {home ? <LazyHome /> : <LazyStudio />}
            </Suspense>
          </PageBoundary>
        </main>
      </div>
      <Banners suppressed={isEmbeddedSurface(route, framed)} />
      {rail !== "hidden" && <PresentationChip />}
      <SettingsHost />
      <NoticesHost />
      <ToastHost />
      <LiveAnnouncer />
    </>
  );
}

export function App() {
  return (
    <ErrorBoundary>
      <LanguageProvider>
        <Shell />
      </LanguageProvider>
    </ErrorBoundary>
  );
}
