// The Slots tool's public surface.
export { SlotsStudio } from "./SlotsStudio";
export {
  requestSlotsRoll,
  abandonRoll,
  setRollBroadcast,
  type RollBroadcast,
  type SlotsRollAnswer,
  type RollItem,
} from "./roll";
export { reelSet, canRoll, isRollable, slotTitle, MAX_REELS } from "./reelSet";
export {
  compactStrip,
  COMPACT_ROW_PX,
  COMPACT_MAX_REELS,
  COMPACT_DELAY_PER_REEL_MS,
  type CompactStrip,
} from "./strip";
export { CompactReel } from "./CompactReel";
export { reelDurationMs, rollTimes } from "./timing";
