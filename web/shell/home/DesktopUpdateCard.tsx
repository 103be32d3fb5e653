import { useEffect, useState } from "react";
import { Download } from "lucide-react";
import { APP_VERSION, PUBLIC_SITE_ORIGIN, openOutside, useI18n } from "../../base";
import { isNewerVersion } from "./versions";

const LATER_PREFIX = "turnaki:desktop-update-later:";
const RETIRED_PREFIX = "turnaki:desktop-update-dismissed:";

/** The newer version the public web site offers, or undefined for anything else. */
export async function fetchNewerVersion(
  fetcher: typeof fetch = fetch,
): Promise<string | undefined> {
  try {
    const response = await fetcher(`${PUBLIC_SITE_ORIGIN}/downloads/latest.json`, {
      cache: "no-store",
    });
    if (!response.ok) return undefined;
    const manifest: unknown = await response.json();
    if (typeof manifest !== "object" || manifest === null) return undefined;
    const { version, downloads } = manifest as { version?: unknown; downloads?: unknown };
    const setup =
      typeof downloads === "object" && downloads !== null
        ? (downloads as { setupX64?: unknown }).setupX64
        : undefined;
    if (
      typeof version !== "string" ||
      version === "" ||
      typeof setup !== "string" ||
      setup === ""
    ) {
      return undefined;
    }
    return isNewerVersion(version, APP_VERSION) ? version : undefined;
  } catch {
    return undefined;
  }
}

function laterChosen(version: string): boolean {
  try {
    return window.sessionStorage.getItem(LATER_PREFIX + version) === "true";
  } catch {
    return false;
  }
}

function forgetRetiredDismissals(): void {
  try {
    const keys = Array.from({ length: window.localStorage.length }, (_, i) =>
      window.localStorage.key(i),
    );
    for (const key of keys)
      if (key?.startsWith(RETIRED_PREFIX)) window.localStorage.removeItem(key);
  } catch {
    // Storage blocked: nothing to tidy.
  }
}

function openDownloads(): void {
  openOutside(`${PUBLIC_SITE_ORIGIN}/downloads/`);
}

/** Inside the desktop program: a newer release announced by the web site, with a download link. */
export function DesktopUpdateCard() {
  const { t } = useI18n();
  const [version, setVersion] = useState<string | undefined>(undefined);
  useEffect(() => {
    forgetRetiredDismissals();
    let live = true;
    void fetchNewerVersion().then((found) => {
      if (live && found && !laterChosen(found)) setVersion(found);
    });
    return () => {
      live = false;
    };
  }, []);
  if (!version) return null;
  const later = () => {
    setVersion(undefined);
    requestAnimationFrame(() => {
      const store = () => {
        try {
          window.sessionStorage.setItem(LATER_PREFIX + version, "true");
        } catch {
          // The card returns on the next home visit.
        }
      };
      if (typeof window.requestIdleCallback === "function")
        window.requestIdleCallback(store, { timeout: 1200 });
      else store();
    });
  };
  return (
    <section className="home-update-card" data-testid="desktop-update-card">
      <Download aria-hidden="true" size={22} />
      <div>
        <p className="home-update-title">
          {t("menu.newVersion")} · Turnaki {version}
        </p>
        <p>{t("menu.desktopPromoBody")}</p>
      </div>
      <button type="button" className="button button-primary" onClick={openDownloads}>
        {t("menu.download")}
      </button>
      <button type="button" className="button" onClick={later}>
        {t("common.later")}
      </button>
    </section>
  );
}
