export { OddsStrip, type OddsStripProps } from "./OddsStrip";
export {
  oddsFor,
  recordedResultOdds,
  FALLBACK_SLICE_COLOR,
  type OddsRecordInputs,
  type OddsSlice,
  type OddsSummary,
  type OddsWheel,
  type RecordedOdds,
} from "./oddsFor";
export { oddsBar, MAX_BAR_SEGMENTS, type OddsBar } from "./oddsBar";
export { formatShare, oddsSummaryText } from "./oddsText";
export { fairnessArticlePath } from "./fairnessLink";
