import { HREFLANG_CODES, LOCALES, localeMeta } from "../i18n/catalogue";
import { localisedPath } from "../i18n/segments";
import { canonicalPath } from "./catalogue";

/** The public web site's origin for canonical and alternate links (a build setting). */
export const PUBLIC_SITE_ORIGIN: string = (
  (import.meta.env.VITE_PUBLIC_SITE_ORIGIN as string | undefined) ?? "https://turnaki.app"
).replace(/\/+$/, "");

export const DEFAULT_ROBOTS = "index, follow, max-image-preview:large";
const NO_INDEX = "noindex, follow";

export interface PreviewImage {
  readonly path: string;
  readonly width: number;
  readonly height: number;
}

export interface PageMetadata {
  readonly title: string;
  readonly description: string;
  readonly robots: string;
  readonly canonical: string;
  readonly image: PreviewImage;
  /** hreflang → address. */
  readonly alternates: ReadonlyArray<readonly [string, string]>;
}

interface Entry {
  readonly title: string;
  readonly description: string;
  readonly robots?: string;
  readonly image?: string;
}

const DEFAULT_IMAGE: PreviewImage = { path: "/brand/social/turnaki.png", width: 1200, height: 630 };

function toolImage(name: string): PreviewImage {
  return { path: `/brand/social/${name}.png`, width: 1000, height: 562 };
}

// Search titles stay in English like the prerendered pages; en-US only respells them.
const PAGES: Readonly<Record<string, Entry>> = {
  "/": {
    title: "Turnaki — Wheel & Slot Spinner, Spin Sheets & Team Randomiser",
    description:
      "Spin a wheel, roll slot reels, draw rows from a sheet or split teams. Free, works offline, and every draw leaves a receipt you can check.",
  },
  "/wheelspin": {
    title: "Turnaki Wheel Spin — Random Name Picker & Raffle Tool",
    description:
      "Type or paste names, weight them and spin. A random name picker for classrooms, raffles and giveaways, with a checkable receipt for every spin.",
    image: "wheelspin",
  },
  "/slots": {
    title: "Turnaki Slots — Random Slot Machine Picker",
    description: "Roll slot-machine reels built from your own lists and pick one item from each.",
    image: "slots",
  },
  "/spinsheet": {
    title: "Turnaki Spin Sheet — Random Row Generator from CSV & Excel",
    description:
      "Paste columns or open CSV and Excel files, then draw whole rows, pools and allocations at random.",
    image: "spinsheet",
  },
  "/teams": {
    title: "Turnaki Teams — Random Team Generator & Splitter",
    description: "Split a list of names into fair random teams by count or size, with captains.",
    image: "teams",
  },
  "/templates": {
    title: "Turnaki Templates — Ready-to-Use Random Wheels & Sheets",
    description: "Start from ready-made wheels and sheets for classrooms, games and decisions.",
    image: "templates",
  },
  "/fairness": {
    title: "Turnaki Fairness — How draws stay checkable",
    description:
      "How Turnaki draws from your device's secure random source and leaves a receipt anyone can replay.",
  },
  "/stats": {
    title: "Turnaki Stats — Global Usage & Community Insights",
    description: "How many spins, rolls and draws Turnaki users make around the world.",
  },
  "/verify": {
    title: "Turnaki — Verify fairness",
    description: "Check a Turnaki draw receipt: replay the draw and compare every value.",
    robots: NO_INDEX,
  },
};

function entryFor(path: string): Entry {
  const page = PAGES[path];
  if (page) return page;
  const name = (prefix: string) =>
    path.startsWith(prefix) &&
    path.length > prefix.length &&
    !path.slice(prefix.length).includes("/")
      ? safeDecode(path.slice(prefix.length))
      : undefined;
  if (name("/share/") !== undefined || name("/s/") !== undefined) {
    return {
      title: "Turnaki Share — Shared randomiser",
      description: "A wheel or reel set shared with Turnaki. Open it to spin.",
    };
  }
  const user = name("/u/");
  if (user !== undefined) {
    return {
      title: user ? `Turnaki Profile — @${user}` : "Turnaki Profile",
      description: "A Turnaki profile with public wheels and statistics.",
    };
  }
  if (name("/live/") !== undefined) {
    return { title: "Turnaki Live — Spin room", description: "Watch a live Turnaki spin room." };
  }
  if (name("/embed/") !== undefined) {
    return { title: "Turnaki Embed — Wheel", description: "An embedded Turnaki wheel." };
  }
  return { title: "Turnaki", description: PAGES["/"]?.description ?? "", robots: NO_INDEX };
}

function safeDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function americanise(text: string): string {
  return text.replaceAll("Randomiser", "Randomizer").replaceAll("randomiser", "randomizer");
}

/** Address of `path` in a full-coverage language; "/verify" is never prefixed. */
function languageAddress(path: string, localeId: string): string {
  if (path === "/verify") return path;
  if (path === "/fairness" && localeId === "en-GB") return path;
  return localisedPath(path, localeId);
}

/** The metadata of the page at `address`, for the language `localeId`. */
export function pageMetadata(address: string, localeId: string): PageMetadata {
  const path = canonicalPath(address);
  const entry = entryFor(path);
  const american = localeId === "en-US";
  const fullCoverage = localeMeta(localeId).fullCoverage;
  const alternates: Array<readonly [string, string]> = [["x-default", PUBLIC_SITE_ORIGIN + path]];
  if (path !== "/" && path !== "/verify") {
    for (const meta of LOCALES) {
      if (!meta.fullCoverage) continue;
      alternates.push([
        HREFLANG_CODES[meta.id] ?? meta.id,
        PUBLIC_SITE_ORIGIN + languageAddress(path, meta.id),
      ]);
    }
  }
  return {
    title: american ? americanise(entry.title) : entry.title,
    description: american ? americanise(entry.description) : entry.description,
    robots: entry.robots ?? DEFAULT_ROBOTS,
    canonical: PUBLIC_SITE_ORIGIN + (fullCoverage ? languageAddress(path, localeId) : path),
    image: entry.image ? toolImage(entry.image) : DEFAULT_IMAGE,
    alternates,
  };
}

function metaElement(attribute: "name" | "property", key: string): HTMLMetaElement {
  let element = document.head.querySelector<HTMLMetaElement>(`meta[${attribute}="${key}"]`);
  if (!element) {
    element = document.createElement("meta");
    element.setAttribute(attribute, key);
    document.head.append(element);
  }
  return element;
}

/** Writes the metadata into the document head, replacing what the previous route set. */
export function applyPageMetadata(metadata: PageMetadata, localeId: string): void {
  document.title = metadata.title;
  metaElement("name", "description").content = metadata.description;
  metaElement("name", "robots").content = metadata.robots;
  const og: Array<readonly [string, string]> = [
    ["og:type", "website"],
    ["og:site_name", "Turnaki"],
    ["og:title", metadata.title],
    ["og:description", metadata.description],
    ["og:url", metadata.canonical],
    ["og:locale", localeId.replace("-", "_")],
    ["og:image", PUBLIC_SITE_ORIGIN + metadata.image.path],
    ["og:image:width", String(metadata.image.width)],
    ["og:image:height", String(metadata.image.height)],
  ];
  for (const [key, value] of og) metaElement("property", key).content = value;
  metaElement("name", "twitter:card").content = "summary_large_image";
  metaElement("name", "twitter:title").content = metadata.title;
  metaElement("name", "twitter:description").content = metadata.description;

  for (const stale of document.head.querySelectorAll(
    'link[rel="canonical"], link[rel="alternate"][hreflang]',
  )) {
    stale.remove();
  }
  const canonical = document.createElement("link");
  canonical.rel = "canonical";
  canonical.href = metadata.canonical;
  document.head.append(canonical);
  for (const [hreflang, href] of metadata.alternates) {
    const link = document.createElement("link");
    link.rel = "alternate";
    link.hreflang = hreflang;
    link.href = href;
    document.head.append(link);
  }
}
