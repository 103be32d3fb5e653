import {
  APPEARANCE_OWNER,
  LOGO_OWNER_PREFIX,
  isLegacyDataUrl,
  migrateLegacyBackgroundCandidates,
  rememberBackgroundAttribution,
  type LegacyBackgroundCandidate,
} from "../../library";
import { t } from "../../base";
import { showToast } from "../../ui";
import type { Wheel } from "../documents";
import { useWheelLibrary } from "../store";
import { appearanceStoreApi } from "./appearanceStore";

const failedThisSession = new Set<string>();
let running = false;
let warned = false;

function candidatesNow(wheels: readonly Wheel[], appearanceImage: string) {
  const candidates: LegacyBackgroundCandidate[] = [];
  const retained: string[] = [];
  const consider = (owner: string, value: string | undefined) => {
    if (!value) return;
    retained.push(value);
    if (isLegacyDataUrl(value) && !failedThisSession.has(value)) {
      candidates.push({ owner, dataUrl: value });
    }
  };
  for (const wheel of wheels) {
    consider(wheel.id, wheel.settings.pageBackground?.imageUrl);
    consider(LOGO_OWNER_PREFIX + wheel.id, wheel.settings.centerLogoUrl);
  }
  consider(APPEARANCE_OWNER, appearanceImage);
  return { candidates, retained };
}

/**
 * Moves images that older releases kept inline into the media store and points their owners at
 * the new references. A move that fails stays as it is (the inline image still works), is not
 * retried this session, and is reported once.
 */
export async function moveLegacyBackgrounds(): Promise<void> {
  if (running) return;
  const { candidates, retained } = candidatesNow(
    useWheelLibrary.getState().wheels,
    appearanceStoreApi().getState().pageBackground.imageUrl,
  );
  if (candidates.length === 0) return;
  running = true;
  try {
    const outcome = await migrateLegacyBackgroundCandidates(candidates, {
      retainedReferences: retained,
    });
    const upload = t("settings.media.customUpload");
    const local = t("settings.media.localOnly");
    for (const { dataUrl, owners, reference } of outcome.moved) {
      await rememberBackgroundAttribution(reference, {
        providerId: "upload",
        providerName: upload,
        creator: upload,
        licenseName: local,
        attributionText: `${upload} · ${local}`,
      }).catch(() => undefined);
      const library = useWheelLibrary.getState();
      for (const owner of owners) {
        if (owner === APPEARANCE_OWNER) {
          const appearance = appearanceStoreApi().getState();
          if (appearance.pageBackground.imageUrl === dataUrl) {
            appearance.setPageBackground({ imageUrl: reference });
          }
          continue;
        }
        const isLogo = owner.startsWith(LOGO_OWNER_PREFIX);
        const wheelId = isLogo ? owner.slice(LOGO_OWNER_PREFIX.length) : owner;
        const wheel = useWheelLibrary.getState().wheels.find((w) => w.id === wheelId);
        if (!wheel) continue;
        if (isLogo && wheel.settings.centerLogoUrl === dataUrl) {
          library.updateSettings(wheelId, { centerLogoUrl: reference });
        } else if (!isLogo && wheel.settings.pageBackground?.imageUrl === dataUrl) {
          library.updateSettings(wheelId, {
            pageBackground: { ...wheel.settings.pageBackground, imageUrl: reference },
          });
        }
      }
    }
    for (const failure of outcome.failed) failedThisSession.add(failure.dataUrl);
    if (outcome.failed.length > 0 && !warned) {
      warned = true;
      showToast(t("settings.media.legacyBackgroundStuck"), "error", 8000);
    }
  } finally {
    running = false;
  }
}

/** Runs the move now and whenever the wheels or the appearance background change. */
export function watchLegacyBackgrounds(): () => void {
  void moveLegacyBackgrounds();
  const stopWheels = useWheelLibrary.subscribe((state, previous) => {
    if (state.wheels !== previous.wheels) void moveLegacyBackgrounds();
  });
  const stopAppearance = appearanceStoreApi().subscribe((state, previous) => {
    if (state.pageBackground !== previous.pageBackground) void moveLegacyBackgrounds();
  });
  return () => {
    stopWheels();
    stopAppearance();
  };
}
