// The shapes the engine reads and writes.

export const DOMAINS = {
  winners: "turnaki/winners/v1",
  teams: "turnaki/teams/v1",
  shuffle: "turnaki/shuffle/v1",
  sample: "turnaki/sample/v1",
} as const;

export type DrawDomain = (typeof DOMAINS)[keyof typeof DOMAINS];

/** The fields of a candidate the engine reads; other fields ride along untouched. */
export interface DrawEntry {
  id: string;
  text: string;
  /** Relative chance in weighted draws; absent or null counts as 1. */
  weight?: number | null | undefined;
  /** Only false excludes the entry. */
  enabled?: boolean | null | undefined;
}

export interface WinnerOptions {
  weighted?: boolean | undefined;
  winnerCount?: number | undefined;
  allowRepeats?: boolean | undefined;
}

export type Assurance = "receipt" | "committed";

export interface DrawRecord {
  engine: string;
  engineVersion: string;
  domain: string;
  inputDigest: string;
  witness: string;
  commitment: string;
  outcome: string[];
  assurance: Assurance;
}

/** What a wheel keeps beside a history entry so that its receipt can be replayed. */
export interface RecordInputs {
  entries: { id: string; text: string; weight: number; enabled: boolean }[];
  options: { weighted: boolean; winnerCount: number; allowRepeats: boolean };
}

/** The inputs a replay needs, per domain; missing lists are empty, missing counts default. */
export interface ReplayInputs {
  /** winners */
  entries?: readonly DrawEntry[] | undefined;
  options?: WinnerOptions | undefined;
  /** teams */
  names?: readonly string[] | undefined;
  teamCount?: number | undefined;
  /** shuffle and sample */
  items?: readonly string[] | undefined;
  sampleSize?: number | undefined;
}

export interface RecordCheck {
  name: string;
  passed: boolean;
  detail?: string;
}

export interface RecordVerdict {
  valid: boolean;
  checks: RecordCheck[];
}
