import { describe, expect, test } from "vitest";
import { DOMAINS, verifyDraw } from "../../engine";
import type { DirectKey } from "../../library";
import { parseRoster } from "./roster";
import { namesAfterSplit, splitSize } from "./split";
import { readTeamsState, teamsStateText } from "./teamsState";
import { createTeamsStore } from "./teamsStore";

const namer = (n: number) => `Team ${n}`;

describe("roster", () => {
  test.each([
    ["two lines with commas stay two people", "Doe, Jane\nRoe, Rick", ["Doe, Jane", "Roe, Rick"]],
    ["one line splits at commas", "Doe, Jane", ["Doe", "Jane"]],
    ["CR LF, blanks and padding", "  Ann \r\n\r\n Bo\r\n   \n", ["Ann", "Bo"]],
    ["repeats skip names already typed", "Sam\nSam\nSam (2)", ["Sam", "Sam (3)", "Sam (2)"]],
    ["three repeats", "Al\nAl\nAl", ["Al", "Al (2)", "Al (3)"]],
    ["empty lines and commas only", "\n , ,\n\n", []],
    ["one line of commas", ",,,", []],
    ["emoji and right-to-left names", "🦊 Fox\nשרה\n🦊 Fox", ["🦊 Fox", "שרה", "🦊 Fox (2)"]],
  ])("%s", (_name, text, expected) => {
    expect(parseRoster(text)).toEqual(expected);
  });

  test("100,000 repeats of one name stay distinct and linear", () => {
    const names = parseRoster(Array.from({ length: 100_000 }, () => "Kim").join("\n"));
    expect(names.length).toBe(100_000);
    expect(new Set(names).size).toBe(100_000);
    expect(names[99_999]).toBe("Kim (100000)");
  });
});

describe("split size", () => {
  test.each([
    [{ teamCount: 5 }, 3, 5, false],
    [{ teamCount: 2, splitMode: "size" as const, teamSize: 1 }, 13, 12, true],
    [{ teamCount: 2, splitMode: "size" as const, teamSize: 4 }, 10, 3, false],
    [{ teamCount: 2, splitMode: "size" as const }, 9, 3, false],
    [{ teamCount: 2, splitMode: "size" as const, teamSize: 4 }, 0, 1, false],
  ])("%o with %i names asks for %i teams (capped %s)", (state, n, teams, capped) => {
    expect(splitSize(state, n)).toEqual({ teams, capped });
  });
});

describe("team names after a split", () => {
  const french = (n: number) => `Équipe ${n}`;
  test.each([
    [
      "default names follow the language",
      ["Team 1", "Team 2"],
      2,
      french,
      ["Équipe 1", "Équipe 2"],
    ],
    [
      "a custom name beyond the split is kept",
      ["Team 1", "Team 2", "Blue"],
      2,
      namer,
      ["Team 1", "Team 2", "Blue"],
    ],
    ["custom names stay, blanks get defaults", ["Red", ""], 3, namer, ["Red", "Team 2", "Team 3"]],
    [
      "old default names beyond the split are dropped",
      ["Team 1", "Team 2", "Team 3"],
      2,
      french,
      ["Équipe 1", "Équipe 2"],
    ],
    ["no stored names", [], 2, french, ["Équipe 1", "Équipe 2"]],
    ["Team Name N counts as default", ["Team Name 1"], 1, french, ["Équipe 1"]],
  ])("%s", (_name, stored, made, naming, expected) => {
    expect(namesAfterSplit(stored, made, naming)).toEqual(expected);
  });
});

function memoryKey(initial: string | null = null): DirectKey & { text: string | null } {
  const key = {
    text: initial,
    read: () => key.text,
    write(text: string) {
      key.text = text;
      return true;
    },
  };
  return key;
}

const roster = (n: number) => Array.from({ length: n }, (_, i) => `P${i + 1}`).join("\n");

describe("Teams store", () => {
  test("a split deals everyone, sizes differ by at most one, and its receipt replays", () => {
    const store = createTeamsStore(memoryKey());
    store.getState().patch({ rosterText: roster(10) });
    store.getState().setTeamCount(3);
    expect(store.getState().generateTeams(namer)).toBe(true);
    const { teams, lastRecord, lastRecordInputs, teamNames } = store.getState();
    expect(teams.map((t) => t.length).sort()).toEqual([3, 3, 4]);
    expect(teams.flat().sort()).toEqual(parseRoster(roster(10)).sort());
    expect(teamNames).toEqual(["Team 1", "Team 2", "Team 3"]);
    expect(lastRecord?.domain).toBe(DOMAINS.teams);
    expect(verifyDraw(lastRecord!, lastRecordInputs!).valid).toBe(true);
  });

  test("more teams than names makes one team per name", () => {
    const store = createTeamsStore(memoryKey());
    store.getState().patch({ rosterText: "A\nB\nC", teamCount: 5 });
    store.getState().generateTeams(namer);
    expect(store.getState().teams.length).toBe(3);
  });

  test("random captains: one receipt per team, each replaying over its members", () => {
    const store = createTeamsStore(memoryKey());
    store.getState().patch({ rosterText: roster(7) });
    store.getState().setCaptainMode("random");
    store.getState().generateTeams(namer);
    const { teams, captains, captainRecords, captainInputs } = store.getState();
    teams.forEach((team, i) => {
      expect(team).toContain(captains?.[i]);
      const entries = (captainInputs?.[i] ?? []).map((text, id) => ({ id: String(id), text }));
      expect(verifyDraw(captainRecords![i]!, { entries, options: { winnerCount: 1 } }).valid).toBe(
        true,
      );
    });
    expect(store.getState().setCaptain(0, teams[0]![0]!)).toBe(false);
  });

  test("moving a random captain clears that captain and the split receipt", () => {
    const store = createTeamsStore(memoryKey());
    store.getState().patch({ rosterText: roster(6) });
    store.getState().setCaptainMode("random");
    store.getState().generateTeams(namer);
    const captain = store.getState().captains![0]!;
    const otherCaptain = store.getState().captains![1];
    expect(store.getState().moveParticipant(captain, 0, 1)).toBe(true);
    const s = store.getState();
    expect(s.teams[1]!.at(-1)).toBe(captain);
    expect(s.teams[0]).not.toContain(captain);
    expect(s.captains![0]).toBeNull();
    expect(s.captainRecords![0]).toBeNull();
    expect(s.captains![1]).toBe(otherCaptain);
    expect(s.lastRecord).toBeUndefined();
    expect(s.lastRecordInputs).toBeUndefined();
  });

  test.each([
    ["same team", 0, 0],
    ["missing target", 0, 9],
    ["missing source", -1, 0],
  ])("a move to the %s changes nothing", (_name, from, to) => {
    const store = createTeamsStore(memoryKey());
    store.getState().patch({ rosterText: roster(4) });
    store.getState().generateTeams(namer);
    const before = store.getState().teams;
    expect(store.getState().moveParticipant(before[0]![0]!, from, to)).toBe(false);
    expect(store.getState().teams).toBe(before);
    expect(store.getState().lastRecord).toBeDefined();
  });

  test("chosen captains accept members or none, and refuse strangers", () => {
    const store = createTeamsStore(memoryKey());
    store.getState().patch({ rosterText: roster(4) });
    store.getState().generateTeams(namer);
    store.getState().setCaptainMode("chosen");
    const member = store.getState().teams[1]![0]!;
    expect(store.getState().setCaptain(1, member)).toBe(true);
    expect(store.getState().setCaptain(0, member)).toBe(false);
    expect(store.getState().setCaptain(5, null)).toBe(false);
    expect(store.getState().captains).toEqual([null, member]);
  });

  test("the pick's receipt replays over the roster", () => {
    const store = createTeamsStore(memoryKey());
    expect(store.getState().pickName()).toBeUndefined();
    store.getState().patch({ rosterText: "Ann\nBo\nCy" });
    const name = store.getState().pickName();
    const { lastPickRecord, lastPickInputs, pickedName } = store.getState();
    expect(pickedName).toBe(name);
    const entries = lastPickInputs!.names.map((text, i) => ({ id: String(i), text }));
    expect(verifyDraw(lastPickRecord!, { entries, options: { winnerCount: 1 } }).valid).toBe(true);
    store.getState().patch({ rosterText: "Ann\nBo" });
    expect(store.getState().lastPickRecord).toBeUndefined();
  });

  test("renaming: within the teams shown or stored names, padding with blanks", () => {
    const store = createTeamsStore(memoryKey());
    expect(store.getState().renameTeam(1, "Blue")).toBe(true);
    expect(store.getState().teamNames).toEqual(["", "Blue"]);
    expect(store.getState().renameTeam(2, "Green")).toBe(false);
    expect(store.getState().renameTeam(0.5, "Half")).toBe(false);
  });

  test("roster edits: set, add and remove", () => {
    const store = createTeamsStore(memoryKey());
    store.getState().setRoster([" Ann ", "", "Bo", "Ann", "Cy"]);
    expect(store.getState().rosterText).toBe("Ann\nBo\nCy");
    expect(store.getState().addParticipants(["Bo", "Di", "Di", " "])).toBe(1);
    expect(store.getState().removeParticipants([" ann", "BO"])).toBe(2);
    expect(store.getState().rosterText).toBe("Cy\nDi");
    store.getState().setTeamCount("x");
    expect(store.getState().teamCount).toBe(1);
    store.getState().setTeamSize(0);
    expect(store.getState().teamSize).toBe(4);
    store.getState().setTeamSize(99);
    expect(store.getState().teamSize).toBe(50);
  });

  test("every change is written in the stored field order and read back the same", () => {
    const key = memoryKey();
    const store = createTeamsStore(key);
    store.getState().patch({ rosterText: roster(5) });
    store.getState().setCaptainMode("random");
    store.getState().generateTeams(namer);
    const text = key.text!;
    expect(Object.keys(JSON.parse(text) as object).slice(0, 7)).toEqual([
      "rosterText",
      "teamCount",
      "pickedName",
      "teams",
      "teamNames",
      "updatedAt",
      "lastRecord",
    ]);
    const again = createTeamsStore(memoryKey(text)).getState();
    expect(teamsStateText(again)).toBe(text);
  });
});

describe("reading a stored Teams state", () => {
  test.each([
    ["not JSON", "{oops", ""],
    ["an array", "[1,2]", ""],
    [
      "the former demo roster",
      JSON.stringify({ rosterText: "Alex\nBailey\nCasey\nDevon\nElliot\nFrankie\nHarper\nJordan" }),
      "",
    ],
    ["a roster of the wrong type", JSON.stringify({ rosterText: 5 }), ""],
    ["a plain roster", JSON.stringify({ rosterText: "Ann" }), "Ann"],
  ])("%s", (_name, text, rosterText) => {
    const store = createTeamsStore(memoryKey(text));
    expect(store.getState().rosterText).toBe(rosterText);
    expect(store.getState().teamCount).toBe(2);
  });

  test("damaged fields fall back one by one", () => {
    const state = readTeamsState({
      rosterText: "A\nB",
      teamCount: 40,
      teams: [["A"], [3]],
      teamNames: ["Team Name 1", "Team Name 3"],
      lastRecord: { engine: "x" },
      lastRecordInputs: { names: ["A"], teamCount: "2" },
      splitMode: "weird",
      teamSize: -3,
      captainMode: "random",
      captains: ["A", 7],
      captainRecords: [null, "nope"],
    });
    expect(state.teamCount).toBe(12);
    expect(state.teams).toEqual([]);
    expect(state.teamNames).toEqual(["Team 1", "Team Name 3"]);
    expect(state.lastRecord).toBeUndefined();
    expect(state.lastRecordInputs).toBeUndefined();
    expect(state.splitMode).toBeUndefined();
    expect(state.teamSize).toBe(1);
    expect(state.captains).toEqual(["A", null]);
    expect(state.captainRecords).toEqual([null, null]);
  });

  test("the old default names with no teams read as none", () => {
    expect(
      readTeamsState({ rosterText: "", teamCount: 2, teamNames: ["Team 1", "Team 2"] }).teamNames,
    ).toEqual([]);
  });
});

describe("verify link of a pick", () => {
  test("the link's rows replay on the verification page's check, and a changed name fails", async () => {
    const { checkReceiptRows, decodeReceiptLink } = await import("../../engine");
    const { nameDrawVerifyPath } = await import("./verifyLink");
    const store = createTeamsStore(memoryKey());
    store.getState().patch({ rosterText: "Ann\nBo\nCy\nשרה 🦊" });
    store.getState().pickName();
    const { lastPickRecord, lastPickInputs } = store.getState();
    const path = nameDrawVerifyPath(lastPickRecord!, lastPickInputs!.names);
    expect(path.startsWith("/verify#receipt=eyJyZWNvcmQi")).toBe(true);
    const bundle = decodeReceiptLink(path.slice("/verify".length));
    if (!bundle || bundle === "unreadable") throw new Error("unreadable link");
    expect(checkReceiptRows(bundle).verdict.valid).toBe(true);
    const tampered = { ...bundle, inputs: bundle.inputs.map((n, i) => (i === 0 ? `${n}!` : n)) };
    expect(checkReceiptRows(tampered).verdict.valid).toBe(false);
  });
});
