import { useEffect, useMemo, useRef, useState } from "react";
import { Copy, Download, Share2 } from "lucide-react";
import { PUBLIC_SITE_ORIGIN, useI18n } from "../../base";
import { Dialog, showToast } from "../../ui";
import {
  CARD_FORMATS,
  CARD_PALETTES,
  CARD_PALETTE_IDS,
  CARD_PRESETS,
  CARD_PRESET_IDS,
  DEFAULT_CARD_SETTINGS,
  cardFormat,
  type CardSettings,
} from "./cardDesigns";
import {
  cardPng,
  copyCard,
  downloadBlob,
  renderCard,
  shareCard,
  type CardDelivery,
} from "./cardExport";
import { cardFileName, isChampionCard, type CardItem } from "./cardText";
import type { CardScene } from "./drawCard";
import { closeShareCard, useShareCard } from "./shareCardStore";
import "./shareCard.css";

const PREVIEW_SCALE = 0.5;

function footerAddress(): string {
  try {
    return new URL(PUBLIC_SITE_ORIGIN).host;
  } catch {
    return PUBLIC_SITE_ORIGIN;
  }
}

const DELIVERY_TOASTS: Readonly<Record<CardDelivery, string>> = {
  copied: "shareCard.copied",
  downloaded: "shareCard.downloaded",
  shared: "",
  cancelled: "shareCard.cancelled",
};

/** The scene of a card in the user's language for these settings and items. */
function useScene(settings: CardSettings, items: readonly CardItem[]): CardScene {
  const { t, formatDate, formatNumber, locale } = useI18n();
  // The date is read once per opening, so a designer left open over midnight keeps its picture.
  const [today] = useState(() => new Date());
  return useMemo(
    () => ({
      settings,
      items,
      badge: t(
        isChampionCard(items)
          ? "shareCard.badgeChampion"
          : items.length > 1
            ? "shareCard.badgeWinners"
            : "shareCard.badgeWinner",
      ),
      picked: t("shareCard.pickedCount", { count: formatNumber(items.length) }),
      date: formatDate(today, { day: "2-digit", month: "short", year: "numeric" }),
      paletteName: t(`shareCard.palette.${settings.paletteId}`),
      footer: footerAddress(),
    }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- t and the formatters follow locale
    [settings, items, today, locale],
  );
}

function Preview({ scene }: { readonly scene: CardScene }) {
  const { t } = useI18n();
  const holder = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const canvas = renderCard(scene, PREVIEW_SCALE);
    const el = holder.current;
    if (!canvas || !el) return;
    canvas.className = "share-card__canvas";
    canvas.setAttribute("role", "img");
    canvas.setAttribute("aria-label", t("shareCard.preview"));
    el.replaceChildren(canvas);
  }, [scene, t]);
  const { width, height } = cardFormat(scene.settings.format);
  return (
    <div
      ref={holder}
      className="share-card__preview"
      data-testid="share-card-preview"
      style={{ aspectRatio: `${width} / ${height}` }}
    />
  );
}

function Switch({
  label,
  checked,
  onChange,
}: {
  readonly label: string;
  readonly checked: boolean;
  readonly onChange: (value: boolean) => void;
}) {
  return (
    <label className="share-card__switch">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      {label}
    </label>
  );
}

function Designer({ items }: { readonly items: readonly CardItem[] }) {
  const { t } = useI18n();
  const [settings, setSettings] = useState<CardSettings>(DEFAULT_CARD_SETTINGS);
  const [previewShown, setPreviewShown] = useState(true);
  const [busy, setBusy] = useState(false);
  const scene = useScene(settings, items);
  const set = (partial: Partial<CardSettings>) => setSettings((s) => ({ ...s, ...partial }));
  const fileName = cardFileName(items, settings.format);
  const champion = isChampionCard(items);

  const deliver = async (how: "copy" | "download" | "share") => {
    setBusy(true);
    try {
      const png = await cardPng(scene);
      // An export that cannot make an image does nothing.
      if (!png) return;
      let outcome: CardDelivery = "downloaded";
      if (how === "copy") outcome = await copyCard(png, fileName);
      else if (how === "share") {
        outcome = await shareCard(
          png,
          fileName,
          t(champion ? "shareCard.shareTitleChampion" : "shareCard.shareTitleWinner"),
          t("shareCard.shareText"),
        );
      } else downloadBlob(png, fileName);
      const key = DELIVERY_TOASTS[outcome];
      if (key) showToast(t(key), outcome === "cancelled" ? "info" : "success");
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="share-card">
      <p className="share-card__heading">{t("shareCard.heading")}</p>
      <div className="share-card__layout">
        <div className="share-card__stage">
          {previewShown && <Preview scene={scene} />}
          <button
            type="button"
            className="studio-button studio-button--quiet"
            aria-expanded={previewShown}
            onClick={() => setPreviewShown((shown) => !shown)}
          >
            {t(previewShown ? "shareCard.hidePreview" : "shareCard.showPreview")}
          </button>
        </div>
        <div className="share-card__controls">
          <fieldset className="share-card__group">
            <legend>{t("shareCard.design")}</legend>
            <div className="share-card__presets">
              {CARD_PRESET_IDS.map((id) => (
                <button
                  key={id}
                  type="button"
                  className="share-card__preset"
                  aria-pressed={settings.preset === id}
                  data-preset={id}
                  onClick={() => set({ preset: id })}
                >
                  <span
                    className="share-card__swatch"
                    aria-hidden="true"
                    style={{ background: CARD_PRESETS[id] }}
                  />
                  <span className="share-card__preset-name">{t(`shareCard.presetName.${id}`)}</span>
                  <span className="share-card__preset-text">{t(`shareCard.preset.${id}`)}</span>
                </button>
              ))}
            </div>
          </fieldset>
          <fieldset className="share-card__group">
            <legend>{t("shareCard.colours")}</legend>
            <div className="share-card__chips">
              {CARD_PALETTE_IDS.map((id) => (
                <button
                  key={id}
                  type="button"
                  className="studio-button"
                  aria-pressed={settings.paletteId === id}
                  data-palette={id}
                  onClick={() => set({ paletteId: id })}
                >
                  <span
                    className="share-card__swatch"
                    aria-hidden="true"
                    style={{
                      background: `linear-gradient(135deg, ${CARD_PALETTES[id].slice(0, 3).join(", ")})`,
                    }}
                  />
                  {t(`shareCard.palette.${id}`)}
                </button>
              ))}
            </div>
          </fieldset>
          <fieldset className="share-card__group">
            <legend>{t("shareCard.format")}</legend>
            <div className="share-card__chips">
              {CARD_FORMATS.map((f) => (
                <button
                  key={f.id}
                  type="button"
                  className="studio-button"
                  aria-pressed={settings.format === f.id}
                  data-format={f.id}
                  onClick={() => set({ format: f.id })}
                >
                  {t(f.labelKey)}
                </button>
              ))}
            </div>
          </fieldset>
          <div className="share-card__group share-card__sliders">
            {(["texture", "glow"] as const).map((name) => (
              <label key={name} className="share-card__slider">
                <span>{t(`shareCard.${name}`)}</span>
                <input
                  type="range"
                  min={0}
                  max={100}
                  step={1}
                  value={settings[name]}
                  onChange={(e) => set({ [name]: Number(e.target.value) })}
                />
                <output>{settings[name]}</output>
              </label>
            ))}
          </div>
          <div className="share-card__group share-card__switches">
            <Switch
              label={t("shareCard.showWheel")}
              checked={settings.showWheel}
              onChange={(showWheel) => set({ showWheel })}
            />
            <Switch
              label={t("shareCard.showDetails")}
              checked={settings.showDetails}
              onChange={(showDetails) => set({ showDetails })}
            />
            <Switch
              label={t("shareCard.showFooter")}
              checked={settings.showFooter}
              onChange={(showFooter) => set({ showFooter })}
            />
            <Switch
              label={t("shareCard.softGlass")}
              checked={settings.softGlass}
              onChange={(softGlass) => set({ softGlass })}
            />
          </div>
        </div>
      </div>
      <div className="share-card__actions">
        <button
          type="button"
          className="studio-button"
          disabled={busy}
          onClick={() => void deliver("copy")}
        >
          <Copy size={16} aria-hidden="true" /> {t("common.copy")}
        </button>
        <button
          type="button"
          className="studio-button studio-button--primary"
          disabled={busy}
          onClick={() => void deliver("download")}
        >
          <Download size={16} aria-hidden="true" /> {t("shareCard.download")}
        </button>
        <button
          type="button"
          className="studio-button"
          disabled={busy}
          onClick={() => void deliver("share")}
        >
          <Share2 size={16} aria-hidden="true" /> {t("shareCard.share")}
        </button>
      </div>
    </div>
  );
}

/** The share card designer, open while the store holds items; mounted once by the studio. */
export function ShareCardHost() {
  const { t } = useI18n();
  const items = useShareCard((s) => s.items);
  return (
    <Dialog
      open={items !== null}
      onClose={closeShareCard}
      title={t("shareCard.studio")}
      closeLabel={t("common.close")}
      className="dialog--share-card"
    >
      {items && <Designer items={items} />}
    </Dialog>
  );
}
