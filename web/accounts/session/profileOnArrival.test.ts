import { describe, expect, it } from "vitest";
import type { Profile } from "../profile/profiles";
import { profileOnArrival, type ProfileCalls } from "./profileOnArrival";
import type { SessionUser } from "./sessionUser";

function backend(rows: Profile[], options: { raceOn?: string } = {}) {
  const writes: Array<{ id: string; username: string | null; display_name: string | null }> = [];
  const calls: ProfileCalls = {
    getProfile: async (id) => rows.find((row) => row.id === id) ?? null,
    checkUsernameAvailable: async (name, own) =>
      !rows.some((row) => row.username === name && row.id !== own),
    createOrUpdateProfile: async (id, fields) => {
      if (fields.username !== null && fields.username === options.raceOn) {
        throw Object.assign(new Error("duplicate key"), { code: "23505" });
      }
      writes.push({ id, ...fields });
      const row = profile(id, fields.username, fields.display_name);
      rows.push(row);
      return row;
    },
  };
  return { calls, writes };
}

function profile(id: string, username: string | null, display_name: string | null = null): Profile {
  return {
    id,
    username,
    display_name,
    avatar_url: null,
    bio: null,
    showcase_template_ids: [],
    updated_at: null,
  };
}

function user(overrides: Partial<SessionUser>): SessionUser {
  return {
    id: "u1",
    email: "amy@example.com",
    emailConfirmedAt: "2026-01-01T00:00:00.000Z",
    providers: ["email"],
    isAnonymous: false,
    metadata: { username: "  Amy_1 ", displayName: "Amy" },
    ...overrides,
  };
}

describe("the profile made when a user arrives", () => {
  const cases: ReadonlyArray<
    readonly [string, Partial<SessionUser>, Profile[], { raceOn?: string }, string | null | "none"]
  > = [
    ["confirmed: made from sign-up's name, normalised", {}, [], {}, "amy_1"],
    ["not confirmed yet: no row", { emailConfirmedAt: null }, [], {}, "none"],
    [
      "Google identity counts as confirmed",
      { emailConfirmedAt: null, providers: ["google"] },
      [],
      {},
      "amy_1",
    ],
    ["name taken meanwhile: made without it", {}, [profile("u2", "amy_1")], {}, null],
    ["name taken between check and write: made without it", {}, [], { raceOn: "amy_1" }, null],
    [
      "name breaks the rule: made without it",
      { metadata: { username: "a!", displayName: "Amy" } },
      [],
      {},
      null,
    ],
    ["nothing asked for: no row", { metadata: {} }, [], {}, "none"],
  ];
  it.each(cases)("%s", async (_name, overrides, rows, options, expected) => {
    const { calls, writes } = backend([...rows], options);
    const result = await profileOnArrival(user(overrides), calls);
    if (expected === "none") {
      expect(result).toBeNull();
      expect(writes).toEqual([]);
    } else {
      expect(writes).toEqual([{ id: "u1", username: expected, display_name: "Amy" }]);
      expect(result?.username).toBe(expected);
    }
  });

  it("leaves an existing profile alone", async () => {
    const { calls, writes } = backend([profile("u1", "chosen")]);
    expect((await profileOnArrival(user({}), calls))?.username).toBe("chosen");
    expect(writes).toEqual([]);
  });
});
