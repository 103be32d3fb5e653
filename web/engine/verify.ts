// Verification never throws: every question about a record becomes a named check in a verdict.
import { inputDigest, sampleLines, shuffleLines, teamsLines, winnersLines } from "./canonical";
import { sample, shuffle, teamTexts, teams, winners } from "./draws";
import { constantTimeEqual, fromHex, sha256, toHex } from "./hash";
import { numberText } from "./numberText";
import { isEligible, normalizeWinnerCount } from "./params";
import { ENGINE_MAJOR_VERSION, ENGINE_NAME, ENGINE_VERSION } from "./record";
import {
  DOMAINS,
  type DrawRecord,
  type RecordCheck,
  type RecordVerdict,
  type ReplayInputs,
} from "./types";

export const CHECKS = {
  compatible: "record was produced by a compatible engine",
  witness: "witness is well formed",
  inputs: "inputs match the record",
  commitment: "commitment matches the witness",
  published: "witness matches the commitment published beforehand",
  outcome: "outcome replays from the witness",
  assurance: "assurance claim is supported",
  domain: "domain is verifiable",
} as const;

const ACCEPTED_ENGINE_NAMES = [ENGINE_NAME, "Turnaki Engine"];

// A replay that would produce more results than this, and more than the record holds, cannot
// match; it is refused before drawing, so a hostile winner count cannot hang the verifier.
export const REPLAY_RESULT_LIMIT = 100000;

/** Compatible: an accepted engine name and major version 3 (leading digits followed by a dot). */
export function isCompatibleEngine(engine: string, engineVersion: string): boolean {
  if (!ACCEPTED_ENGINE_NAMES.includes(engine)) return false;
  const major = /^([0-9]+)\./.exec(engineVersion);
  return major !== null && Number(major[1]) === ENGINE_MAJOR_VERSION;
}

function compatibilityCheck(record: DrawRecord): RecordCheck {
  if (isCompatibleEngine(record.engine, record.engineVersion)) {
    return { name: CHECKS.compatible, passed: true };
  }
  const detail = ACCEPTED_ENGINE_NAMES.includes(record.engine)
    ? `the record was drawn by version ${record.engineVersion || "(missing)"}, this engine is ${ENGINE_VERSION}`
    : `the record names "${record.engine}", this is ${ENGINE_NAME}`;
  return { name: CHECKS.compatible, passed: false, detail };
}

function witnessCheck(record: DrawRecord): { check: RecordCheck; witness?: Uint8Array } {
  const bytes = fromHex(record.witness);
  if (bytes === undefined) {
    return { check: { name: CHECKS.witness, passed: false, detail: "not hexadecimal" } };
  }
  if (bytes.length !== 32) {
    return { check: { name: CHECKS.witness, passed: false, detail: `${bytes.length} bytes` } };
  }
  return { check: { name: CHECKS.witness, passed: true }, witness: bytes };
}

function commitmentCheck(record: DrawRecord, witness: Uint8Array): RecordCheck {
  return { name: CHECKS.commitment, passed: toHex(sha256(witness)) === record.commitment };
}

function verdict(checks: RecordCheck[]): RecordVerdict {
  return { valid: checks.every((c) => c.passed), checks };
}

/** Checks what a record alone can show: a compatible engine, and a witness matching its commitment. */
export function checkRecordIntegrity(record: DrawRecord): RecordVerdict {
  const checks = [compatibilityCheck(record)];
  const w = witnessCheck(record);
  checks.push(w.check);
  if (w.witness) checks.push(commitmentCheck(record, w.witness));
  return verdict(checks);
}

interface Replay {
  lines: string[];
  /**
   * How many results the replay will give, known before drawing. Only winners need it: with
   * repeats the count is free, while other results are bounded by their inputs.
   */
  length?: () => number;
  draw: (witness: Uint8Array) => string[];
}

function replayFor(domain: string, inputs: ReplayInputs): Replay | undefined {
  switch (domain) {
    case DOMAINS.winners: {
      const entries = inputs.entries ?? [];
      const options = inputs.options ?? {};
      return {
        lines: winnersLines(entries, options),
        length: () => {
          const c = normalizeWinnerCount(options.winnerCount);
          return options.allowRepeats === true ? c : Math.min(c, entries.filter(isEligible).length);
        },
        draw: (w) => winners(w, entries, options).map((e) => e.id),
      };
    }
    case DOMAINS.teams: {
      const names = inputs.names ?? [];
      return {
        lines: teamsLines(names, inputs.teamCount),
        draw: (w) => teamTexts(teams(w, names, inputs.teamCount)),
      };
    }
    case DOMAINS.shuffle: {
      const items = inputs.items ?? [];
      return { lines: shuffleLines(items), draw: (w) => shuffle(w, items) };
    }
    case DOMAINS.sample: {
      const items = inputs.items ?? [];
      return {
        lines: sampleLines(items, inputs.sampleSize),
        draw: (w) => sample(w, items, inputs.sampleSize),
      };
    }
    default:
      return undefined;
  }
}

function outcomeCheck(record: DrawRecord, replay: Replay, witness: Uint8Array): RecordCheck {
  const name = CHECKS.outcome;
  try {
    const expected = replay.length?.() ?? 0;
    if (expected > REPLAY_RESULT_LIMIT && expected > record.outcome.length) {
      const detail = `replaying gives ${numberText(expected)} results, the record holds ${record.outcome.length}`;
      return { name, passed: false, detail };
    }
    const replayed = replay.draw(witness);
    const same =
      replayed.length === record.outcome.length &&
      replayed.every((text, i) => text === record.outcome[i]);
    return same
      ? { name, passed: true }
      : { name, passed: false, detail: `replaying gave ${replayed.join(", ")}` };
  } catch (error) {
    return { name, passed: false, detail: error instanceof Error ? error.message : String(error) };
  }
}

/**
 * Replays a record against the inputs it was drawn from. `publishedCommitment` is the hex
 * commitment published before the draw, when there was one.
 */
export function verifyDraw(
  record: DrawRecord,
  inputs: ReplayInputs,
  publishedCommitment?: string | null,
): RecordVerdict {
  if (
    record.domain === DOMAINS.sample &&
    (inputs.sampleSize === undefined || inputs.sampleSize === null)
  ) {
    return verdict([{ name: CHECKS.inputs, passed: false, detail: "sampleSize was not supplied" }]);
  }
  const replay = replayFor(record.domain, inputs);
  if (!replay) {
    return verdict([
      {
        name: CHECKS.domain,
        passed: false,
        detail: `no replay is registered for ${record.domain}`,
      },
    ]);
  }
  const checks = [compatibilityCheck(record)];
  const w = witnessCheck(record);
  checks.push(w.check);
  const digestMatches = inputDigest(record.domain, replay.lines) === record.inputDigest;
  checks.push(
    digestMatches
      ? { name: CHECKS.inputs, passed: true }
      : {
          name: CHECKS.inputs,
          passed: false,
          detail: "the entries or parameters differ from those drawn",
        },
  );
  const published = publishedCommitment ?? undefined;
  if (w.witness) {
    checks.push(commitmentCheck(record, w.witness));
    if (published !== undefined) {
      const publishedBytes = fromHex(published);
      checks.push({
        name: CHECKS.published,
        passed:
          publishedBytes !== undefined && constantTimeEqual(publishedBytes, sha256(w.witness)),
        detail: "this is what proves the draw was not re-rolled",
      });
    }
    checks.push(outcomeCheck(record, replay, w.witness));
  }
  if (published === undefined && record.assurance === "committed") {
    checks.push({
      name: CHECKS.assurance,
      passed: false,
      detail: "the record claims a prior commitment but none was supplied to check against",
    });
  }
  return verdict(checks);
}
