import { useEffect, useState } from "react";
import { ImageUp, RotateCcw } from "lucide-react";
import { imageUploadErrorKey, uploadBackgroundImage } from "../../../library";
import { isDesktopHost, t, useLocaleSnapshot } from "../../../base";
import { FileButton, showToast } from "../../../ui";
import { appearanceStoreApi, useAppearance } from "../appearanceStore";
import { searchMedia, type MediaItem } from "../mediaSearch";
import { retainedBackgroundReferences } from "./retainedReferences";

export interface BackgroundSectionProps {
  /** No media-search endpoint answers here (the desktop host); the built-in photos remain. */
  readonly mediaSearchAbsent?: boolean;
}

/** The page background: solid, gradient or image, from an upload or the media search. */
export function BackgroundSection({ mediaSearchAbsent = isDesktopHost }: BackgroundSectionProps) {
  useLocaleSnapshot();
  const background = useAppearance((s) => s.pageBackground);
  const store = appearanceStoreApi().getState();
  const [query, setQuery] = useState("");
  const [provider, setProvider] = useState("curated");
  const [results, setResults] = useState<readonly MediaItem[]>([]);
  const [searchError, setSearchError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    void searchMedia("image", provider, query, { endpointAbsent: mediaSearchAbsent }).then(
      (result) => {
        if (!current) return;
        setResults(result.ok ? result.items : []);
        setSearchError(result.ok ? null : t(result.errorKey));
      },
    );
    return () => {
      current = false;
    };
  }, [provider, query, mediaSearchAbsent]);

  async function upload(file: File) {
    try {
      const uploaded = await uploadBackgroundImage(file, {
        kind: "page",
        retainedReferences: retainedBackgroundReferences,
      });
      if (uploaded) {
        store.setPageBackground({
          type: "image",
          imageUrl: uploaded.reference,
          attribution: uploaded.attribution,
        });
      }
    } catch (error) {
      showToast(t(imageUploadErrorKey(error)), "error");
    }
  }

  function choose(item: MediaItem) {
    store.setPageBackground({
      type: "image",
      imageUrl: item.url,
      attribution: {
        providerId: item.provider,
        providerName: item.providerName,
        creator: item.creator ?? item.providerName,
        licenseName: item.licenseName ?? item.providerName,
        attributionText: item.attributionText ?? item.title,
        ...(item.creatorUrl ? { creatorUrl: item.creatorUrl } : {}),
        ...(item.landingUrl ? { landingUrl: item.landingUrl } : {}),
        ...(item.licenseUrl ? { licenseUrl: item.licenseUrl } : {}),
      },
    });
  }

  return (
    <div className="appearance-section" data-testid="background-section">
      <div
        className="appearance-choices"
        role="radiogroup"
        aria-label={t("settings.pageBackground")}
      >
        {(["solid", "gradient", "image"] as const).map((type) => (
          <label key={type} className="appearance-toggle">
            <input
              type="radio"
              name="page-background-type"
              checked={background.type === type}
              onChange={() => store.setPageBackground({ type })}
            />
            <span>{t(`settings.background.${type}`)}</span>
          </label>
        ))}
      </div>
      {background.type === "solid" && (
        <label className="appearance-field">
          <span>{t("settings.background.color")}</span>
          <input
            type="color"
            value={background.color}
            onChange={(e) => store.setPageBackground({ color: e.target.value })}
          />
        </label>
      )}
      {background.type === "gradient" && (
        <>
          <label className="appearance-field">
            <span>{t("settings.background.from")}</span>
            <input
              type="color"
              value={background.from}
              onChange={(e) => store.setPageBackground({ from: e.target.value })}
            />
          </label>
          <label className="appearance-field">
            <span>{t("settings.background.to")}</span>
            <input
              type="color"
              value={background.to}
              onChange={(e) => store.setPageBackground({ to: e.target.value })}
            />
          </label>
        </>
      )}
      {background.type === "image" && (
        <>
          <FileButton
            accept="image/*"
            className="studio-button"
            testId="background-upload"
            onFile={upload}
          >
            <ImageUp aria-hidden="true" size={15} />
            {t("settings.background.upload")}
          </FileButton>
          <div className="appearance-search">
            <select value={provider} onChange={(e) => setProvider(e.target.value)}>
              {["curated", "openverse", "pexels", "pixabay", "unsplash"].map((id) => (
                <option key={id} value={id}>
                  {t(`settings.media.provider.${id}`)}
                </option>
              ))}
            </select>
            <input
              type="search"
              value={query}
              placeholder={t("settings.media.searchPlaceholder")}
              onChange={(e) => setQuery(e.target.value)}
            />
          </div>
          {searchError && <p className="studio-muted">{searchError}</p>}
          <ul className="appearance-results">
            {results.map((item) => (
              <li key={item.id}>
                <button type="button" onClick={() => choose(item)} title={item.attributionText}>
                  <img src={item.thumbnailUrl ?? item.url} alt={item.title} loading="lazy" />
                </button>
              </li>
            ))}
          </ul>
          {background.attribution && (
            <p className="studio-muted">{background.attribution.attributionText}</p>
          )}
        </>
      )}
      <button
        type="button"
        className="studio-button studio-button--quiet"
        onClick={() => store.resetPageBackground()}
      >
        <RotateCcw aria-hidden="true" size={15} />
        {t("settings.background.reset")}
      </button>
    </div>
  );
}
