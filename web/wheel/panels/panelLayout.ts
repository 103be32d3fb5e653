import { STORAGE_KEYS, safeStorage } from "../../library";

export const SECTION_IDS = [
  "palettes",
  "wheel",
  "appearance",
  "background",
  "sound",
  "accessibility",
  "broadcast",
  "presets",
  "history",
  "folder",
] as const;

export type SectionId = (typeof SECTION_IDS)[number];

export interface PanelLayout {
  readonly order: readonly SectionId[];
  readonly hidden: readonly SectionId[];
}

export const DEFAULT_LAYOUT: PanelLayout = { order: SECTION_IDS, hidden: [] };

const isSection = (value: unknown): value is SectionId =>
  (SECTION_IDS as readonly unknown[]).includes(value);

function knownIds(value: unknown): SectionId[] {
  if (!Array.isArray(value)) return [];
  return [...new Set(value.filter(isSection))];
}

/** Known ids only, no repeats, missing ids appended in default order; else the default. */
export function readPanelLayout(text: string | null | undefined): PanelLayout {
  if (!text) return DEFAULT_LAYOUT;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return DEFAULT_LAYOUT;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return DEFAULT_LAYOUT;
  const stored = parsed as { order?: unknown; hidden?: unknown };
  const order = knownIds(stored.order);
  for (const id of SECTION_IDS) if (!order.includes(id)) order.push(id);
  return { order, hidden: knownIds(stored.hidden) };
}

export function loadPanelLayout(): PanelLayout {
  return readPanelLayout(safeStorage.read(STORAGE_KEYS.rightPanelLayout));
}

export function savePanelLayout(layout: PanelLayout): void {
  safeStorage.write(STORAGE_KEYS.rightPanelLayout, JSON.stringify(layout));
}

/** Swaps a section with its nearest visible neighbour above (-1) or below (+1). */
export function moveSection(
  layout: PanelLayout,
  id: SectionId,
  direction: -1 | 1,
  offered: readonly SectionId[] = SECTION_IDS,
): PanelLayout {
  const order = [...layout.order];
  const from = order.indexOf(id);
  if (from < 0) return layout;
  let to = from + direction;
  while (
    to >= 0 &&
    to < order.length &&
    (layout.hidden.includes(order[to] as SectionId) || !offered.includes(order[to] as SectionId))
  ) {
    to += direction;
  }
  if (to < 0 || to >= order.length) return layout;
  order[from] = order[to] as SectionId;
  order[to] = id;
  return { ...layout, order };
}

/** Puts a dragged section before or after the one it was dropped on. */
export function dropSection(
  layout: PanelLayout,
  dragged: SectionId,
  target: SectionId,
  after: boolean,
): PanelLayout {
  if (dragged === target) return layout;
  const order = layout.order.filter((id) => id !== dragged);
  const at = order.indexOf(target);
  if (at < 0) return layout;
  order.splice(after ? at + 1 : at, 0, dragged);
  return { ...layout, order };
}

export function setSectionHidden(layout: PanelLayout, id: SectionId, hidden: boolean): PanelLayout {
  const rest = layout.hidden.filter((h) => h !== id);
  return { ...layout, hidden: hidden ? [...rest, id] : rest };
}
