// The winner share card: a poster image of a result, designed, copied, downloaded or shared.
export { ShareCardHost } from "./ShareCardDialog";
export { openShareCard, closeShareCard, useShareCard } from "./shareCardStore";
export {
  championItems,
  resultItems,
  cardFileName,
  joinNames,
  type CardItem,
  type CardResult,
} from "./cardText";
export {
  CARD_FORMATS,
  CARD_PALETTES,
  CARD_PRESET_IDS,
  DEFAULT_CARD_SETTINGS,
  type CardSettings,
} from "./cardDesigns";
export { drawShareCard, type CardScene } from "./drawCard";
