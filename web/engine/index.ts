// The draw engine's public surface; other folders import from here only.
export { sha256, hmacSha256, toHex, fromHex, utf8Encode, constantTimeEqual } from "./hash";
export {
  TurnakiEntropyUnavailableError,
  ENTROPY_UNAVAILABLE_MESSAGE,
  secureRandomBytes,
  freshWitness,
  freshWitnesses,
  uniformUnrecorded,
} from "./entropy";
export { DrawStream } from "./stream";
export { numberText } from "./numberText";
export { scaledWeight, entryWeight, WEIGHT_SCALE, MAX_ENTRY_WEIGHT } from "./weights";
export { lengthPrefixedJoin, splitLengthPrefixed } from "./join";
export {
  isBlank,
  isEligible,
  normalizeWinnerCount,
  normalizeTeamCount,
  normalizeSampleSize,
} from "./params";
export {
  winnersLines,
  teamsLines,
  shuffleLines,
  sampleLines,
  digestText,
  inputDigest,
} from "./canonical";
export { winners, freshWinners, teams, shuffle, sample, teamTexts } from "./draws";
export {
  recordedWinners,
  recordedWinnersFresh,
  recordedTeams,
  recordedTeamsFresh,
  recordedShuffle,
  recordedShuffleFresh,
  type Recorded,
} from "./recorded";
export {
  ENGINE_NAME,
  ENGINE_VERSION,
  drawRecordJson,
  parseDrawRecord,
  jsonValueText,
} from "./record";
export {
  parseRecordInputs,
  parseReplayInputs,
  recordInputsFromWheel,
  type WheelLike,
} from "./inputs";
export { CHECKS, checkRecordIntegrity, verifyDraw, isCompatibleEngine } from "./verify";
export {
  DOMAINS,
  type DrawDomain,
  type DrawEntry,
  type WinnerOptions,
  type Assurance,
  type DrawRecord,
  type RecordInputs,
  type ReplayInputs,
  type RecordCheck,
  type RecordVerdict,
} from "./types";
export {
  encodeReceiptLink,
  decodeReceiptLink,
  checkReceiptRows,
  receiptCandidates,
  RECEIPT_PREFIX,
  RECEIPT_UNREADABLE,
  RECEIPT_LIMITS,
  type ReceiptBundle,
  type ReceiptRow,
  type ReceiptRowCheck,
} from "./receiptLink";
