import type { BackgroundAttribution, PageBackground } from "../documents";

export type PageBackgroundType = PageBackground["type"];

export const DEFAULT_PAGE_BACKGROUND: PageBackground = {
  type: "solid",
  color: "#0A0E17",
  from: "#0A0E17",
  to: "#162033",
  imageUrl: "",
};

export const DARK_PRESET_BACKGROUND: PageBackground = {
  type: "solid",
  color: "#060608",
  from: "#060608",
  to: "#0c0c11",
  imageUrl: "",
};

/** #RGB expanded and lower-cased, #RRGGBB as typed; anything else gives the fallback. */
export function normalizeBackgroundColor(value: unknown, fallback: string): string {
  if (typeof value !== "string") return fallback;
  if (/^#[0-9a-f]{6}$/i.test(value)) return value;
  if (/^#[0-9a-f]{3}$/i.test(value)) {
    return ("#" + [...value.slice(1)].map((c) => c + c).join("")).toLowerCase();
  }
  return fallback;
}

const nonEmpty = (value: unknown): value is string => typeof value === "string" && value !== "";

function readAttribution(value: unknown): BackgroundAttribution | undefined {
  if (!value || typeof value !== "object") return undefined;
  const a = value as Record<string, unknown>;
  const required = ["providerId", "providerName", "creator", "licenseName", "attributionText"];
  if (!required.every((field) => nonEmpty(a[field]))) return undefined;
  const out: Record<string, string> = {};
  for (const field of [...required, "creatorUrl", "landingUrl", "licenseUrl", "notice"]) {
    if (nonEmpty(a[field])) out[field] = a[field];
  }
  return out as unknown as BackgroundAttribution;
}

/** A stored or received page background, every field read on its own. */
export function normalizePageBackground(value: unknown): PageBackground {
  if (!value || typeof value !== "object") return DEFAULT_PAGE_BACKGROUND;
  const v = value as Record<string, unknown>;
  const type: PageBackgroundType = v.type === "gradient" || v.type === "image" ? v.type : "solid";
  const attribution = readAttribution(v.attribution);
  return {
    type,
    color: normalizeBackgroundColor(v.color, DEFAULT_PAGE_BACKGROUND.color),
    from: normalizeBackgroundColor(v.from, DEFAULT_PAGE_BACKGROUND.from),
    to: normalizeBackgroundColor(v.to, DEFAULT_PAGE_BACKGROUND.to),
    imageUrl: typeof v.imageUrl === "string" ? v.imageUrl : "",
    ...(attribution ? { attribution } : {}),
  };
}

const VEIL = "linear-gradient(180deg, rgba(8, 12, 22, 0.35), rgba(8, 12, 22, 0.62))";

/** CSS for the page: `imageUrl` is the displayable address (asset references resolved first). */
export function pageBackgroundStyle(
  background: PageBackground,
  displayImageUrl?: string | null,
): Record<string, string> {
  switch (background.type) {
    case "gradient":
      return { background: `linear-gradient(160deg, ${background.from}, ${background.to})` };
    case "image": {
      if (!displayImageUrl) return { background: background.color };
      const url = `url(${JSON.stringify(displayImageUrl)})`;
      return {
        backgroundColor: background.color,
        backgroundImage: `${VEIL}, ${url}`,
        backgroundSize: "cover",
        backgroundPosition: "center",
        backgroundRepeat: "no-repeat",
      };
    }
    default:
      return { background: background.color };
  }
}
