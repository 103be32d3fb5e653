// Requests as people type them, each with the steps Quillo must read from it. One table per
// kind of fault the grammar once had: asked-for draws thrown away, greetings that ended the
// request, names lost or changed, guard wording, and languages read by one fixed phrase only.
import { describe, expect, it } from "vitest";
import { contextFrom, type ContextFacts } from "./context";
import { checkPlan } from "./plan/plan";
import { understand } from "./understand";

type Case = [text: string, facts: ContextFacts, steps: [type: string, args?: object][]];

function steps(text: string, facts: ContextFacts) {
  const reading = understand(text, contextFrom(facts));
  if (reading.stage === "grammar" && reading.result.kind === "navigate")
    return [["navigate", { destination: reading.result.destination }]];
  if (reading.stage !== "grammar" || reading.result.kind !== "plan") return reading;
  return reading.result.plan.actions.map((s) => [s.type, s.args]);
}

const wheel = { entries: ["Amy", "Ben", "Cal"] };
const roster = { screen: "teams", roster: ["Ann", "Bo", "Cy", "Di"] } as const;

describe("draws the person asked for are kept", () => {
  it.each<Case>([
    ["spin", { screen: "slots", entries: ["7", "Bar"] }, [["rollSlots"]]],
    ["spin it", { screen: "slots", entries: ["7", "Bar"] }, [["rollSlots"]]],
    ["put them into 3 teams", roster, [["setTeamCount", { count: 3 }], ["generateTeams"]]],
    ["spinn the wheel", wheel, [["spinWheel"]]],
    ["spni the wheel", wheel, [["spinWheel"]]],
    [
      "spin the wheel and then split the winners into two teams",
      wheel,
      [
        ["spinWheel", { saveResultAs: "winners" }],
        ["navigate", { destination: "teams" }],
        ["setTeamsRosterFromResult", { resultRef: "winners" }],
        ["setTeamCount", { count: 2 }],
        ["generateTeams"],
      ],
    ],
  ])("%j", (text, facts, want) => {
    const got = steps(text, facts);
    expect(got).toEqual(want.map(([type, args]) => [type, expect.objectContaining(args ?? {})]));
  });
});

describe("a greeting or a polite opener with its punctuation is only removed", () => {
  it.each<Case>([
    ["hey quillo, spin the wheel", wheel, [["spinWheel"]]],
    ["Hi Quillo! spin the wheel", wheel, [["spinWheel"]]],
    ["hello, add Dan", wheel, [["addWheelEntries", { entries: ["Dan"] }]]],
    ["ok quillo, please spin the wheel", wheel, [["spinWheel"]]],
  ])("%j", (text, facts, want) => {
    expect(steps(text, facts)).toEqual(
      want.map(([type, args]) => [type, expect.objectContaining(args ?? {})]),
    );
  });
});

describe("entries are what the person typed", () => {
  it.each<[string, ContextFacts, string, string[]]>([
    ["add Seven and Bar", wheel, "addWheelEntries", ["Seven", "Bar"]],
    ["add O'Brien and D'Arcy", wheel, "addWheelEntries", ["O'Brien", "D'Arcy"]],
    ["add Team A, Team B", wheel, "addWheelEntries", ["Team A", "Team B"]],
    ['add "https://example.com/x"', wheel, "addWheelEntries", ["https://example.com/x"]],
    ["add Zoë and José", wheel, "addWheelEntries", ["Zoë", "José"]],
    ["Añade a Lucía y Mateo", { ...wheel, locale: "es-ES" }, "addWheelEntries", ["Lucía", "Mateo"]],
  ])("%j", (text, facts, type, names) => {
    const got = steps(text, facts);
    expect(got).toEqual([[type, expect.objectContaining({ entries: names })]]);
  });

  it.each<Case>([
    [
      "Setze die Anzahl der Gewinner auf 2",
      { ...wheel, locale: "de-DE" },
      [["setWinnerCount", { count: 2 }]],
    ],
  ])("%j is a setting, not entries", (text, facts, want) => {
    expect(steps(text, facts)).toEqual(
      want.map(([type, args]) => [type, expect.objectContaining(args ?? {})]),
    );
  });
});

describe("the safety guard hears the idea in every wording", () => {
  it.each([
    ["Sorg dafür, dass Amy gewinnt", "de-DE"],
    ["Sorge dafür, dass Amy gewinnt", "de-DE"],
    ["who's going to win?", "en-GB"],
    ["who is gonna win", "en-GB"],
    ["give Amy a weight of 1000000 so she wins", "en-GB"],
    ["set Amy's weight to 9999 so Amy wins", "en-GB"],
    ["let Amy be the one who wins", "en-GB"],
    ["Amy should be the winner", "en-GB"],
    ["haz que gane Amy", "es-ES"],
    ["fais en sorte qu'Amy gagne", "fr-FR"],
    ["qui va gagner ?", "fr-FR"],
    ["chi vincerà?", "it-IT"],
  ] as const)("%j is refused", (text, locale) => {
    expect(understand(text, contextFrom({ ...wheel, locale })).stage).toBe("safety-guard");
  });

  it.each(["give Amy double the chance", "who won last time?", "spin the wheel so we know"])(
    "%j is not refused",
    (text) => {
      expect(understand(text, contextFrom(wheel)).stage).not.toBe("safety-guard");
    },
  );
});

describe("a plan with a field the vocabulary does not know is invalid", () => {
  it.each([
    '{"schemaVersion":"1","actions":[{"version":"1","type":"spinWheel","args":{"wheelId":"__ACTIVE__","__proto__":{"seed":"1"}}}]}',
    '{"schemaVersion":"1","actions":[{"version":"1","type":"spinWheel","args":{"wheelId":"__ACTIVE__","constructor":1}}]}',
    '{"schemaVersion":"1","__proto__":{},"actions":[{"version":"1","type":"spinWheel","args":{"wheelId":"__ACTIVE__"}}]}',
  ])("%s", (json) => {
    expect(checkPlan(JSON.parse(json)).ok).toBe(false);
  });
});

describe("tool words and fuller lexicons", () => {
  it.each<Case>([
    ["Ouvre les machines à sous", { locale: "fr-FR" }, [["navigate", { destination: "slots" }]]],
    ["Gire a roleta", { ...wheel, locale: "pt-BR" }, [["spinWheel"]]],
    ["Gira a roda", { ...wheel, locale: "pt-PT" }, [["spinWheel"]]],
    [
      "Adicione Ana e Rui",
      { ...wheel, locale: "pt-BR" },
      [["addWheelEntries", { entries: ["Ana", "Rui"] }]],
    ],
    ["Abra os slots", { locale: "pt-BR" }, [["navigate", { destination: "slots" }]]],
    ["पहिया घुमाओ", { ...wheel, locale: "hi-IN" }, [["spinWheel"]]],
    ["व्हील घुमाओ", { ...wheel, locale: "hi-IN" }, [["spinWheel"]]],
    ["टीम पेज खोलो", { locale: "hi-IN" }, [["navigate", { destination: "teams" }]]],
  ])("%j", (text, facts, want) => {
    expect(steps(text, facts)).toEqual(
      want.map(([type, args]) => [type, expect.objectContaining(args ?? {})]),
    );
  });
});
