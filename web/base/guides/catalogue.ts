// The guide articles: ids, categories and the text keys of their titles and summaries. The
// articles' bodies live with the static site (web/site/guides/); the home page, /explore and the
// assistant read only this list.

export const GUIDE_CATEGORIES = [
  "basics",
  "classroom",
  "giveaways",
  "fairness",
  "groups",
  "streaming",
] as const;

export type GuideCategory = (typeof GUIDE_CATEGORIES)[number];

export interface Guide {
  readonly id: string;
  readonly category: GuideCategory;
}

export const GUIDES: readonly Guide[] = [
  { id: "picker-wheel", category: "basics" },
  { id: "spin-wheel-ideas", category: "basics" },
  { id: "weighted-entries", category: "basics" },
  { id: "slot-reels", category: "basics" },
  { id: "classroom-name-picker", category: "classroom" },
  { id: "classroom-games", category: "classroom" },
  { id: "spin-sheet-rows", category: "classroom" },
  { id: "fair-rota", category: "classroom" },
  { id: "run-a-raffle", category: "giveaways" },
  { id: "online-giveaway", category: "giveaways" },
  { id: "several-winners", category: "giveaways" },
  { id: "prize-draw-rules", category: "giveaways" },
  { id: "how-receipts-work", category: "fairness" },
  { id: "verify-a-draw", category: "fairness" },
  { id: "fair-draw-checklist", category: "fairness" },
  { id: "random-and-fair", category: "fairness" },
  { id: "split-teams", category: "groups" },
  { id: "team-captains", category: "groups" },
  { id: "game-night", category: "groups" },
  { id: "make-a-decision", category: "groups" },
  { id: "wheel-on-stream", category: "streaming" },
  { id: "stream-overlay", category: "streaming" },
  { id: "draws-on-a-projector", category: "streaming" },
  { id: "offline-and-desktop", category: "streaming" },
];

/** The three guides the home page puts first. */
export const FEATURED_GUIDES: readonly string[] = [
  "picker-wheel",
  "spin-wheel-ideas",
  "run-a-raffle",
];

export const guideTitleKey = (id: string): string => `guide.${id}.title`;
export const guideSummaryKey = (id: string): string => `guide.${id}.summary`;
export const guideCategoryKey = (category: GuideCategory): string => `guide.category.${category}`;

/** A guide's address, without a language segment. */
export const guidePath = (id: string): string => `/guides/${id}`;

export function findGuide(id: string): Guide | undefined {
  return GUIDES.find((guide) => guide.id === id);
}
