import { describe, expect, it } from "vitest";
import { recordedWinners, sha256, toHex, type DrawEntry } from "../../engine";
import {
  announcementIdFromLink,
  announcementRequest,
  announcementStage,
  checkAnnouncement,
  parseAnnouncement,
} from "./announcement";

const entries: DrawEntry[] = [
  { id: "a", text: "Amy", enabled: true },
  { id: "b", text: "Ben", weight: 2, enabled: true },
  { id: "c", text: "Cleo", enabled: false },
];
const options = { weighted: true, winnerCount: 1, allowRepeats: false };
const witness = new Uint8Array(32).fill(9);

// A published announcement as the server answers, the record drawn with its witness.
function published(overrides: Record<string, unknown> = {}) {
  const request = announcementRequest(entries, options);
  const { record } = recordedWinners(witness, request.entries, options, "committed");
  return {
    id: "k3v9xq2mpt7a",
    domain: request.domain,
    inputDigest: request.inputDigest,
    winnerCount: 1,
    commitment: toHex(sha256(witness)),
    announcedAt: "2026-12-18T09:00:00.000000+00:00",
    plannedAt: null,
    revealedAt: "2026-12-18T09:10:00.000000+00:00",
    cancelledAt: null,
    publishedAt: "2026-12-18T09:10:01.000000+00:00",
    witness: toHex(witness),
    entries: request.entries,
    record,
    inputs: { entries: request.entries, options },
    ...overrides,
  };
}

const fifth = "witness matches the commitment published beforehand";

describe("checking an announced draw", () => {
  it("passes every check, the published commitment's included", () => {
    const a = parseAnnouncement(published())!;
    expect(announcementStage(a)).toBe("drawn");
    const verdict = checkAnnouncement(a)!;
    expect(verdict.valid).toBe(true);
    expect(verdict.checks.find((c) => c.name === fifth)?.passed).toBe(true);
    expect(verdict.checks).toHaveLength(6);
  });

  it("fails check 5 against any other commitment, and a record of other entries", () => {
    const other = parseAnnouncement(published({ commitment: toHex(sha256(new Uint8Array(32))) }))!;
    const verdict = checkAnnouncement(other)!;
    expect(verdict.valid).toBe(false);
    expect(verdict.checks.filter((c) => !c.passed).map((c) => c.name)).toEqual([fifth]);

    const moved = parseAnnouncement(published({ inputDigest: "0".repeat(64) }))!;
    expect(checkAnnouncement(moved)!.checks.at(-1)).toMatchObject({
      name: "inputs match the announcement",
      passed: false,
    });
  });

  it("tells the stages apart and has nothing to check before the draw", () => {
    const announced = parseAnnouncement(
      published({ record: undefined, inputs: undefined, witness: undefined, revealedAt: null }),
    )!;
    expect(announcementStage(announced)).toBe("announced");
    expect(checkAnnouncement(announced)).toBeUndefined();
    expect(announcementStage({ ...announced, revealedAt: "t" })).toBe("revealed");
    expect(announcementStage({ ...announced, cancelledAt: "t" })).toBe("cancelled");
    expect(parseAnnouncement({ id: 1 })).toBeUndefined();
    expect(parseAnnouncement("nope")).toBeUndefined();
  });

  it("announces the digest the studio's draw will carry", () => {
    const request = announcementRequest(entries, options, "2027-01-01T18:00:00Z");
    const { record } = recordedWinners(witness, entries, options, "committed");
    expect(request.inputDigest).toBe(record.inputDigest);
    expect(request).toMatchObject({ winnerCount: 1, plannedAt: "2027-01-01T18:00:00Z" });
  });
});

describe("announcement links", () => {
  it.each([
    ["https://turnaki.example/announced/k3v9xq2mpt7a", "k3v9xq2mpt7a"],
    ["/announced/k3v9xq2mpt7a/", "k3v9xq2mpt7a"],
    ["  k3v9xq2mpt7a\n", "k3v9xq2mpt7a"],
    ["https://turnaki.example/fr/announced/k3v9xq2mpt7a?x=1#top", "k3v9xq2mpt7a"],
    ["https://turnaki.example/announced/k3v9xq2mpt7l", undefined], // no l or o: look-alikes
    ["https://turnaki.example/announced/k3v9xq2mpt7o", undefined],
    ["https://turnaki.example/announced/../../api", undefined],
    ["https://turnaki.example/verify#receipt=eyJyZWNvcmQi", undefined],
    ["", undefined],
  ])("%s", (text, id) => expect(announcementIdFromLink(text)).toBe(id));
});
