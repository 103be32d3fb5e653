// An announced draw as its server publishes it, read leniently, and what a stranger can check of
// it: the record replayed against the commitment published before the draw.
import { z } from "./zod";
import {
  DOMAINS,
  inputDigest,
  parseDrawRecord,
  parseReplayInputs,
  verifyDraw,
  winnersLines,
  type DrawEntry,
  type DrawRecord,
  type RecordVerdict,
  type ReplayInputs,
  type WinnerOptions,
} from "../../engine";

export interface Announcement {
  id: string;
  domain: string;
  inputDigest: string;
  winnerCount: number;
  commitment: string;
  announcedAt: string;
  plannedAt: string | null;
  revealedAt: string | null;
  cancelledAt: string | null;
  publishedAt: string | null;
  /** Once revealed. */
  witness?: string | undefined;
  entries?: readonly DrawEntry[] | undefined;
  /** Once the draw is published. */
  record?: DrawRecord | undefined;
  inputs?: ReplayInputs | undefined;
}

const time = z.string().nullable().optional().catch(null);
const schema = z.object({
  id: z.string(),
  domain: z.string(),
  inputDigest: z.string(),
  winnerCount: z.number(),
  commitment: z.string(),
  announcedAt: z.string(),
  plannedAt: time,
  revealedAt: time,
  cancelledAt: time,
  publishedAt: time,
  witness: z.string().optional().catch(undefined),
  entries: z.unknown().optional(),
  record: z.unknown().optional(),
  inputs: z.unknown().optional(),
});

/** The announcement in a server's answer, or undefined when the answer is not one. */
export function parseAnnouncement(value: unknown): Announcement | undefined {
  const read = schema.safeParse(value);
  if (!read.success) return undefined;
  const a = read.data;
  const record = a.record === undefined ? undefined : parseDrawRecord(a.record);
  const entries =
    a.entries === undefined ? undefined : parseReplayInputs({ entries: a.entries }).entries;
  return {
    id: a.id,
    domain: a.domain,
    inputDigest: a.inputDigest,
    winnerCount: a.winnerCount,
    commitment: a.commitment,
    announcedAt: a.announcedAt,
    plannedAt: a.plannedAt ?? null,
    revealedAt: a.revealedAt ?? null,
    cancelledAt: a.cancelledAt ?? null,
    publishedAt: a.publishedAt ?? null,
    witness: a.witness,
    entries,
    record,
    inputs: record && a.inputs !== undefined ? parseReplayInputs(a.inputs) : undefined,
  };
}

export type AnnouncementStage = "announced" | "revealed" | "drawn" | "cancelled";

export function announcementStage(a: Announcement): AnnouncementStage {
  if (a.record) return "drawn";
  if (a.cancelledAt) return "cancelled";
  return a.revealedAt ? "revealed" : "announced";
}

/**
 * Every check of a replay, with the commitment the server published before the draw as the one
 * check 5 holds the witness to; undefined until the draw is published.
 */
export function checkAnnouncement(a: Announcement): RecordVerdict | undefined {
  if (!a.record || !a.inputs) return undefined;
  const verdict = verifyDraw(a.record, a.inputs, a.commitment);
  // The record must also be the one announced: its digest is the one published beforehand.
  if (a.record.inputDigest !== a.inputDigest) {
    return {
      valid: false,
      checks: [
        ...verdict.checks,
        {
          name: "inputs match the announcement",
          passed: false,
          detail: "the record was drawn from other entries than those announced",
        },
      ],
    };
  }
  return verdict;
}

/** What the studio sends to announce a wheel's draw: the digest of the frozen entries. */
export function announcementRequest(
  entries: readonly DrawEntry[],
  options: Required<WinnerOptions>,
  plannedAt?: string,
) {
  const frozen = entries.map((e) => ({
    id: e.id,
    text: e.text,
    ...(e.weight === undefined ? {} : { weight: e.weight }),
    enabled: e.enabled !== false,
  }));
  return {
    domain: DOMAINS.winners,
    inputDigest: inputDigest(DOMAINS.winners, winnersLines(frozen, options)),
    winnerCount: options.winnerCount,
    entries: frozen,
    options: { weighted: options.weighted, allowRepeats: options.allowRepeats },
    ...(plannedAt ? { plannedAt } : {}),
  };
}

// Ids as the server makes them: 12 characters without look-alikes.
const ID = /^[2-9a-km-np-zA-HJ-NP-Z]{12}$/;

/**
 * The announcement id in a link someone pasted (`https://…/announced/<id>`, `/announced/<id>`,
 * or the bare id), or undefined when the text names none.
 */
export function announcementIdFromLink(text: string): string | undefined {
  const trimmed = text.trim();
  if (ID.test(trimmed)) return trimmed;
  const match = /(?:^|\/)announced\/([^/?#\s]+)\/?(?:[?#].*)?$/.exec(trimmed);
  const id = match?.[1];
  return id && ID.test(id) ? id : undefined;
}
