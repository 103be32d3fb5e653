import { lazy, Suspense, useEffect, useState } from "react";
import { APP_VERSION, inFrame, isDesktopHost, isHostedSurface, useRoute } from "../../base";
import {
  CONSENT_EVENT,
  consentPending,
  describePage,
  readConsent,
  showConsentBar,
} from "./consent";
import { leadingMajor, takeSplashDecision } from "./releaseSplash";
import { useSplash } from "./splashState";

const LazySplash = lazy(() =>
  import("./ReleaseSplash").then((module) => ({ default: module.ReleaseSplash })),
);
const LazyConsentBar = lazy(() =>
  import("./ConsentBar").then((module) => ({ default: module.ConsentBar })),
);

/** One-time notices of the page: the release splash and, where ads run, the consent bar. */
export function NoticesHost() {
  const route = useRoute();
  const major = useSplash((state) => state.major);
  const close = useSplash((state) => state.close);
  const [barShown, setBarShown] = useState(false);

  // Decided once per page; a pending consent question decides again when it is answered.
  useEffect(() => {
    const hosted = isHostedSurface(route, inFrame());
    const page = describePage(document.documentElement, isDesktopHost);
    const decide = () => {
      const choice = readConsent();
      setBarShown(showConsentBar(page, choice));
      const reason = takeSplashDecision(APP_VERSION, hosted, consentPending(page, choice));
      if (reason === "show") useSplash.getState().open(leadingMajor(APP_VERSION) ?? 0);
      return reason;
    };
    if (decide() !== "consent-pending") return;
    const again = () => {
      if (decide() !== "consent-pending") window.removeEventListener(CONSENT_EVENT, again);
    };
    window.addEventListener(CONSENT_EVENT, again);
    return () => window.removeEventListener(CONSENT_EVENT, again);
    // Start-up only: later route changes are the same page.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <>
      {major !== undefined && (
        <Suspense fallback={null}>
          <LazySplash major={major} onClose={close} />
        </Suspense>
      )}
      {barShown && (
        <Suspense fallback={null}>
          <LazyConsentBar onChosen={() => setBarShown(false)} />
        </Suspense>
      )}
    </>
  );
}
