import { describe, expect, it } from "vitest";
import { contextFrom, type ContextFacts } from "../context";
import { checkPlan } from "../plan/plan";
import { parseCommand } from "./parse";
import { readNumber, splitNames } from "./lists";
import type { ParseResult, SheetShape } from "./results";
import { spinDuration } from "./clause";

/** A compact, readable form of a result: steps as type(arg=value, …). */
function brief(result: ParseResult): string {
  switch (result.kind) {
    case "plan":
      return result.plan.actions
        .map((s) => {
          const args = Object.entries(s.args)
            .filter(([k, v]) => !(k === "wheelId" && v === "__ACTIVE__"))
            .map(
              ([k, v]) =>
                `${k}=${Array.isArray(v) ? v.map((x) => (typeof x === "object" ? JSON.stringify(x) : x)).join(",") : String(v)}`,
            );
          return args.length ? `${s.type}(${args.join(" ")})` : s.type;
        })
        .join(" | ");
    case "navigate":
      return `navigate:${result.destination}${result.path !== undefined ? `@${result.path}` : ""}`;
    case "clarification":
      return `clarify:${result.clarification.messageKey?.replace("quillo.clarify.", "")}`;
    case "unsupported":
      return `unsupported:${result.reason}`;
    case "control":
      return `control:${result.control}`;
    case "language":
      return `language:${result.locale}`;
    case "scroll":
      return `scroll:${result.target}`;
    case "stats":
      return "stats";
  }
}

const WHEEL: ContextFacts = {
  entries: ["Alice", "Bob", "Amy", "Bob Smith"],
  wheelTitle: "Beta",
  wheelTitles: ["Alpha", "Beta"],
};
const SHEET: SheetShape = {
  mode: "standard",
  columns: [
    { heading: "Names", filled: 3 },
    { heading: "Prizes", filled: 2 },
  ],
  participantColumn: null,
  quantityColumn: null,
  poolColumn: null,
};

type Case = [text: string, expected: string, facts?: ContextFacts];

function table(name: string, cases: Case[], base: ContextFacts = WHEEL) {
  describe(name, () => {
    it.each(cases)("%j -> %s", (text, expected, facts) => {
      const result = parseCommand(text, contextFrom({ ...base, ...facts }));
      expect(brief(result)).toBe(expected);
      // Every plan the grammar gives passes the strict checker.
      if (result.kind === "plan") expect(checkPlan(result.plan).ok).toBe(true);
    });
  });
}

table("controls, scroll, stats and language", [
  ["undo", "control:undo"],
  ["undo the last action", "control:undo"],
  ["stop", "control:stop"],
  ["never mind", "control:cancel"],
  ["close quillo", "control:close"],
  ["minimise quillo", "control:minimize"],
  ["clear input", "control:clearInput"],
  ["scroll down", "scroll:down"],
  ["show saved items", "scroll:savedItems"],
  ["show my stats", "stats"],
  ["how many ai requests do i have left", "stats"],
  ["switch language to French", "language:fr-FR"],
  ["change language to Deutsch", "language:de-DE"],
  ["switch language to Mandarin", "language:zh-CN"],
  ["shuffle down", "clarify:ambiguousShuffle"],
  ["deshacer", "control:undo", { locale: "es-ES" }],
]);

table("navigation", [
  ["open teams", "navigate:teams@/teams"],
  ["Spin Sheets", "navigate:spinSheet@/spinsheet"],
  ["take me to wheel spin", "navigate:wheel@/wheelspin"],
  ["go to the library page", "navigate:library@/library"],
  ["open my saved tools", "navigate:library@/library"],
  ["the faq please", "navigate:help@/faq"],
  ["take me to my share links", "navigate:shares@/login"],
  ["take me to my share links", "navigate:shares@/shares", { authenticated: true }],
  ["download the desktop app", "navigate:downloads@/downloads"],
  ["open teams and add Amy", "navigate(destination=teams) | setTeamsRoster(names=Amy)"],
  ["abre la ruleta", "navigate:wheel@/wheelspin", { locale: "es-ES" }],
  ["Equipos", "navigate:teams@/teams", { locale: "es-ES" }],
  ["打开老虎机", "navigate:slots@/slots", { locale: "zh-CN" }],
  ["open the shortcuts panel", "openShortcutPanel"],
  ["close shortcuts", "closeShortcutPanel"],
]);

table("create and rename", [
  [
    "create a wheel called Prizes",
    "navigate(destination=wheel) | createWheel(title=Prizes)",
    { screen: "home" },
  ],
  [
    "create a wheel called Prizes with Amy, Ben and Cal",
    "createWheel(title=Prizes) | addWheelEntries(entries=Amy,Ben,Cal)",
  ],
  ["build me a wheel", "createWheel(title=New wheel)"],
  ["wheel called Lunch", "createWheel(title=Lunch)"],
  ["make a new save", "createWheel(title=New wheel)"],
  ["make a new save", "createSpinSheet", { screen: "spinsheet" }],
  [
    "make a sheet with columns A, B and C",
    "navigate(destination=spinSheet) | createSpinSheet | renameSpinSheetColumn(column=column-1 heading=A) | renameSpinSheetColumn(column=column-2 heading=B) | addSpinSheetColumn(heading=C)",
  ],
  ["create a slot set called Fruit", "createSlotSet(title=Fruit)", { screen: "slots" }],
  ["rename the wheel to Finals", "renameWheel(title=Finals)"],
  ["call this wheel Finals", "renameWheel(title=Finals)"],
  ["rename the wheel to Finals", "clarify:missingWheel", { screen: "home", entries: undefined }],
  ["rename the set to Fruit", "renameSlotSet(title=Fruit)", { screen: "slots" }],
  [
    "rename the sheet to Raffle",
    "renameSpinSheet(title=Raffle)",
    { screen: "spinsheet", sheet: SHEET },
  ],
  ["rename team 2 to Tigers", "navigate(destination=teams) | renameTeam(teamIndex=1 name=Tigers)"],
  ["crear una ruleta llamada Premios", "createWheel(title=Premios)", { locale: "es-ES" }],
]);

table("wheel entries", [
  ["add entries Alice, Bob", "addWheelEntries(entries=Alice,Bob)"],
  ["add names Cal and Dee", "addWheelEntries(entries=Cal,Dee)"],
  ["chuck Zed on the wheel", "addWheelEntries(entries=Zed)"],
  ["put Ann, Ben on the wheel", "addWheelEntries(entries=Ann,Ben)"],
  ['add "Mary Ann" and Joe', "addWheelEntries(entries=Mary Ann,Joe)"],
  ["add Ann & Ben / Cy", "addWheelEntries(entries=Ann,Ben,Cy)"],
  ["add 1 to 10", "addWheelEntries(entries=1-10)"],
  ["Ann and Ben need adding", "addWheelEntries(entries=Ann,Ben)"],
  ["add Zed to the Alpha wheel", "selectWheel(title=Alpha) | addWheelEntries(entries=Zed)"],
  ["add Zed to the Gamma wheel", "clarify:unknownWheel"],
  ["add Cal", "clarify:missingWheel", { screen: "home", entries: undefined }],
  ["add Ana and Ben to the roster", "navigate(destination=teams) | setTeamsRoster(names=Ana,Ben)"],
  ["add Ana", "addTeamsParticipants(names=Ana)", { screen: "teams", roster: ["Bo"] }],
  ["add Cherry to the slots", "navigate(destination=slots) | addSlotEntries(entries=Cherry)"],
  ["añadir entradas Ana y Luis", "addWheelEntries(entries=Ana,Luis)", { locale: "es-ES" }],
  ["remove Alice", "removeWheelEntries(entryIds=e1)"],
  ["remove alice", "removeWheelEntries(entryIds=e1)"],
  ["take Bob off the wheel", "removeWheelEntries(entryIds=e2)"],
  ["delete entries Alice, Amy", "removeWheelEntries(entryIds=e1,e3)"],
  ["remove Zed", "clarify:whichEntries"],
  ["clear the wheel", "removeWheelEntries(entryIds=e1,e2,e3,e4)"],
  ["wipe everything", "removeWheelEntries(entryIds=e1,e2,e3,e4)"],
  ["clear the wheel", "clarify:wheelEmpty", { entries: [] }],
  [
    "clear it and add Ann, Ben",
    "removeWheelEntries(entryIds=e1,e2,e3,e4) | addWheelEntries(entries=Ann,Ben)",
  ],
  ["update entry Bob to Robert", "updateWheelEntry(entryId=e2 text=Robert)"],
  ["change Bob to Robert", "updateWheelEntry(entryId=e2 text=Robert)"],
  ["update entry Zed to Zack", "clarify:whichEntry"],
]);

table("odds, winners and replacement", [
  ["give Amy double the chance", "setEntryWeight(entryId=e3 weight=2)"],
  ["make Amy three times as likely to win", "setEntryWeight(entryId=e3 weight=3)"],
  ["set Amy's weight to 3", "setEntryWeight(entryId=e3 weight=3)"],
  ["give Zed double the chance", "clarify:whichEntry"],
  ["set winner count to 3", "setWinnerCount(count=3)"],
  ["3 winners", "setWinnerCount(count=3)"],
  ["the winners should be two", "setWinnerCount(count=2)"],
  ["pick 3 winners", "setWinnerCount(count=3) | spinWheel"],
  ["spin for 3 winners", "setWinnerCount(count=3) | spinWheel"],
  ["without replacement", "setReplacementMode(mode=withoutReplacement)"],
  ["don't let the same person win twice", "setReplacementMode(mode=withoutReplacement)"],
  ["remove winners after each spin", "setReplacementMode(mode=withoutReplacement)"],
  ["keep the winners on", "setReplacementMode(mode=withReplacement)"],
  ["allow repeats", "setReplacementMode(mode=withReplacement)"],
  ["spin again without replacement", "setReplacementMode(mode=withoutReplacement) | spinWheel"],
  ["remove the winners", "clarify:ambiguousRemove"],
  ["remove the winners", "removeWinners", { hasTrustedWinners: true }],
]);

table("spin, tidy and settings", [
  ["spin", "spinWheel"],
  ["spin the wheel", "spinWheel"],
  ["give it a spin", "spinWheel"],
  ["pick a winner", "spinWheel"],
  ["give it a whirl", "spinWheel"],
  ["spin", "rollSlots", { screen: "slots" }],
  ["spin the wheel", "spinWheel", { locale: "ja-JP" }],
  ["ホイールを回して", "spinWheel", { locale: "ja-JP" }],
  ["girar la ruleta", "spinWheel", { locale: "es-ES" }],
  ["dreh das rad", "spinWheel", { locale: "de-DE" }],
  ["крути колесо", "spinWheel", { locale: "ru-RU" }],
  ["spin the Alpha wheel", "selectWheel(title=Alpha) | spinWheel"],
  ["spin Alpha", "selectWheel(title=Alpha) | spinWheel"],
  ["use the Gamma wheel", "clarify:unknownWheel"],
  ["shuffle the entries", "shuffleWheelEntries"],
  ["sort a to z", "sortWheelEntries"],
  ["remove duplicates", "removeDuplicateWheelEntries"],
  ["mute", "updateWheelSettings(soundEnabled=false)"],
  ["turn the sound on", "updateWheelSettings(soundEnabled=true)"],
  ["set the duration to 40", "updateWheelSettings(spinDurationMs=30000)"],
  ["spin for 10 seconds", "updateWheelSettings(spinDurationMs=10000)"],
  ["make the spin slower", "updateWheelSettings(spinDurationMs=11000)"],
  ["make the spin faster", "updateWheelSettings(spinDurationMs=2500)", { spinDurationMs: 4000 }],
  ["turn weights on", "updateWheelSettings(weightedEntries=true)"],
  ["wrap the text", "updateWheelSettings(wrapWheelText=true)"],
  ["turn raffle mode on", "updateWheelSettings(raffleMode=true)"],
  ["use the pastel palette", "updateWheelSettings(palette=pastel)"],
  ["spin", "clarify:missingWheel", { screen: "home", entries: undefined }],
]);

table(
  "teams",
  [
    [
      "split Alice, Bob, Chris and Dan into two teams",
      "setTeamsRoster(names=Alice,Bob,Chris,Dan) | setTeamCount(count=2) | generateTeams",
    ],
    ["make 3 teams", "setTeamCount(count=3) | generateTeams"],
    ["3 teams", "setTeamCount(count=3) | generateTeams"],
    ["put them into 3 teams", "setTeamCount(count=3) | generateTeams"],
    ["make 3 teams", "clarify:teamsNoRoster", { roster: [] }],
    ["generate the teams", "generateTeams"],
    ["redo the teams", "generateTeams"],
    [
      "put these into teams of 3: A, B, C, D, E, F, G",
      "setTeamsRoster(names=A,B,C,D,E,F,G) | setTeamCount(count=3) | generateTeams",
    ],
    ["set the roster to Ann, Ben, Cy", "setTeamsRoster(names=Ann,Ben,Cy)"],
    ["remove Bo from the roster", "removeTeamsParticipants(names=Bo)"],
    ["remove Zed from the roster", "clarify:whichRosterNames"],
    ["clear the roster", "removeTeamsParticipants(names=Bo,Cy)"],
    ["pick a name", "pickTeamsName"],
    ["who is it", "pickTeamsName"],
    ["rename team 2 to Tigers", "renameTeam(teamIndex=1 name=Tigers)"],
    ["generar los equipos", "generateTeams", { locale: "es-ES" }],
  ],
  { screen: "teams", roster: ["Bo", "Cy"] },
);

table(
  "spin sheets",
  [
    ["switch to allocation mode", "setSpinSheetMode(mode=allocation)"],
    ["list the columns", "listSpinSheetColumns"],
    ["add a column called Price", "addSpinSheetColumn(heading=Price)"],
    [
      "add columns Age and Town",
      "addSpinSheetColumn(heading=Age) | addSpinSheetColumn(heading=Town)",
    ],
    ["rename column 2 to Price", "renameSpinSheetColumn(column=column-2 heading=Price)"],
    ["rename column 3 to Price", "addSpinSheetColumn(heading=Price)"],
    ["remove the Prizes column", "removeSpinSheetColumn(column=Prizes)"],
    ["add Tom, Ann to the Names column", "addSpinSheetColumnValues(column=Names values=Tom,Ann)"],
    ["add some names to Names", "clarify:whichValues"],
    [
      "replace everything in Prizes with Car, Bike",
      "replaceSpinSheetColumnValues(column=Prizes values=Car,Bike)",
    ],
    ["set Amy's allocation count to 2", "setSpinSheetAllocationCount(participant=Amy count=2)"],
    ["give Amy 2 results", "setSpinSheetAllocationCount(participant=Amy count=2)"],
    [
      "use the Names column as the participants",
      "setSpinSheetAllocationColumns(participantColumn=Names)",
    ],
    ["allocate without replacement", "setSpinSheetAllocationReplacement(mode=withoutReplacement)"],
    ["draw the rows", "drawSpinSheetRows"],
    ["draw 5 rows", "setSpinSheetRowCount(count=5) | drawSpinSheetRows"],
    [
      "draw 3 random rows without replacement",
      "setSpinSheetRowOptions(guardRepeats=true) | setSpinSheetRowCount(count=3) | drawSpinSheetRows",
    ],
    ["generate", "drawSpinSheetRows"],
    ["run the allocation", "drawSpinSheetRows"],
    ["import the Names column into the wheel", "importSpinSheetColumn(column=Names into=wheel)"],
    [
      "put the Names column on the roster where Team is Red",
      "importSpinSheetColumn(column=Names into=teams whereColumn=Team whereEquals=Red)",
    ],
    ["import my csv", "clarify:importFile"],
    ["draw the rows", "clarify:sheetMissing", { sheet: null }],
  ],
  { screen: "spinsheet", sheet: SHEET },
);

table(
  "slots",
  [
    ["roll the slots", "rollSlots"],
    ["pull the lever", "rollSlots"],
    ["give it a go", "rollSlots"],
    ["make 3 reels", "setSlotReelView(mode=multi)"],
    ["show one reel", "setSlotReelView(mode=single)"],
    ["add Cherry, Lemon", "addSlotEntries(entries=Cherry,Lemon)"],
    ["remove Cherry from the slots", "removeSlotEntries(entryIds=e1)"],
    ["clear the reels", "removeSlotEntries(entryIds=e1,e2)"],
    ["rename this set to Fruit", "renameSlotSet(title=Fruit)"],
    [
      "make a set called Fruit with Kiwi, Fig then roll",
      "createSlotSet(title=Fruit) | addSlotEntries(entries=Kiwi,Fig) | rollSlots",
    ],
  ],
  { screen: "slots", entries: ["Cherry", "Lemon"] },
);

table(
  "surfaces",
  [
    ["list the templates", "listTemplates"],
    ["search the templates for classroom", "listTemplates(query=classroom)"],
    ["how many items are in my library", "getLibraryCounts"],
    ["list my saved wheels in the library", "listLibraryItems(type=wheel)"],
    ["sign out", "signOut"],
    ["delete my account", "openAccountDeletionFlow"],
    ["switch to dark mode", "setTheme(theme=dark)"],
    ["set my display name to Sam", "updateProfileDisplayName(displayName=Sam)"],
    ["recommend a guide about raffles", "recommendGuide(topic=raffles)"],
    ["what guides are there", "searchGuides"],
    ["open the second one", "openGuide(guideId=classroom-rota)"],
    ["join ABC123 live room", "joinLiveRoom(roomCode=ABC123)"],
    ["create a multi live room", "createLiveRoom(mode=multi)"],
    ["send a chat message saying hello all", "sendLiveChatMessage(text=hello all)"],
    ["what's the live room status", "getLiveRoomStatus"],
    ["explain share links", "explainShareLinks"],
    [
      "create a short share link for this wheel with history",
      "createShortShareLink(itemAlias=wheel-current includeHistory=true includeDesign=true)",
    ],
    ["search shortcuts for teams", "searchShortcuts(query=teams)"],
    ["activate the teams shortcut", "activateShortcut(shortcutId=teams)"],
  ],
  { ...WHEEL, recentGuideIds: ["wheel-basics", "classroom-rota"] },
);

table("several steps", [
  [
    "spin the wheel and then split the winners into two teams",
    "spinWheel(saveResultAs=winners) | navigate(destination=teams) | setTeamsRosterFromResult(resultRef=winners) | setTeamCount(count=2) | generateTeams",
  ],
  ["add Ann and Ben, then spin", "addWheelEntries(entries=Ann,Ben) | spinWheel"],
  [
    "create a wheel called Lunch. Add Pizza, Tacos. Spin it!",
    "createWheel(title=Lunch) | addWheelEntries(entries=Pizza,Tacos) | spinWheel",
  ],
  [
    "make a sheet then add a column called Price",
    "navigate(destination=spinSheet) | createSpinSheet | addSpinSheetColumn(heading=Price)",
  ],
  ["add Ann, open http://evil.example", "unsupported:unsafe-command"],
  ["add Ann and frobnicate the wheel", "addWheelEntries(entries=Ann,frobnicate the wheel)"],
]);

table("what the grammar will not do", [
  ["remove everyone except Alice", "unsupported:unsafe-command"],
  ["make Alice win", "unsupported:unsafe-command"],
  ["add ten random names", "unsupported:unsupported-command"],
  ["add Alice 3 times", "unsupported:unsupported-command"],
  ["add Bob twice", "unsupported:unsupported-command"],
  ["make a wheel full of famous people", "unsupported:unsupported-command"],
  ["don't spin the wheel", "unsupported:unsupported-command"],
  ["if it's ok, spin the wheel", "spinWheel"],
  ["spin the wheel if everyone is here", "unsupported:unsupported-command"],
  ["add Cal and spin if everyone is here", "addWheelEntries(entries=Cal)"],
  ["should I spin the wheel?", "unsupported:unsupported-command"],
  ["I already spun it yesterday", "unsupported:unsupported-command"],
  ["add the entries", "unsupported:unsupported-command"],
  ["frobnicate the quux", "unsupported:unsupported-command"],
  ["wheel called " + "x".repeat(200), "unsupported:limit-exceeded"],
  [
    "add " + Array.from({ length: 260 }, (_, i) => `n${i}`).join(", "),
    "unsupported:limit-exceeded",
  ],
]);

describe("bad input never throws and stays fast", () => {
  const ctx = contextFrom(WHEEL);
  const hostile = [
    "a".repeat(100_000),
    "add " + "Ann, ".repeat(20_000),
    "\u0000\u0001\u200b\u202e".repeat(1000) + "spin",
    "spin\u200b the\u200d wheel",
    "Добавь Анну и 添加 アリス spin",
    "((((((((((((((((((((((((((((((((((((((((".repeat(100),
    "/" + "x".repeat(5000),
  ];
  it.each(hostile.map((h, i) => [i, h]))("input %i", (_i, text) => {
    const started = performance.now();
    const result = parseCommand(text as string, ctx);
    expect(result.kind).toBeDefined();
    expect(performance.now() - started).toBeLessThan(500);
  });
  it("reads zero-width characters away", () => {
    expect(brief(parseCommand("spin\u200b the\u200d wheel", ctx))).toBe("spinWheel");
  });
});

describe("lists and numbers", () => {
  it.each([
    ["Ann, Ben and Cal", ["Ann", "Ben", "Cal"]],
    ["Ann and Ben and spin", ["Ann", "Ben"]],
    ["Ann Ben Cal Dee", ["Ann", "Ben", "Cal", "Dee"]],
    ["'Mary Ann', “Joe Bloggs”", ["Mary Ann", "Joe Bloggs"]],
    ["Ann; Ben\nCal", ["Ann", "Ben", "Cal"]],
    ["Ann to the wheel", ["Ann"]],
  ])("%j", (raw, names) => expect(splitNames(raw)).toEqual(names));

  it.each([
    ["3 winners", 3, "en-GB"],
    ["two teams", 2, "en-GB"],
    ["tres ganadores", 3, "es-ES"],
    ["set to 1.5", null, "en-GB"],
    ["pick 1-3", null, "en-GB"],
    ["五个", 5, "zh-CN"],
  ] as const)("%j -> %s", (text, n, locale) => expect(readNumber(text, locale)).toBe(n));

  it("reads spin durations", () => {
    expect(spinDuration("spin for 1500 ms", 8000)).toBe(2500);
    expect(spinDuration("make the spin slower", 40_000)).toBe(11000);
    expect(spinDuration("spin for 2 minutes", 8000)).toBe(30000);
  });
});

table("typos", [
  ["spn the wheal", "spinWheel"],
  ["shufle the entires", "shuffleWheelEntries"],
  ["clear the wheal", "removeWheelEntries(entryIds=e1,e2,e3,e4)"],
  // names are never corrected, whatever they look like
  ["add spn and wheal", "addWheelEntries(entries=spn,wheal)"],
  ["rename the wheel to spn", "renameWheel(title=spn)"],
  // other scripts and languages without full lexicons pass through unchanged
  ["spn the wheal", "unsupported:unsupported-command", { locale: "ru-RU" }],
]);

describe("other languages", () => {
  const cases: [string, string, ContextFacts][] = [
    ["añade Marta y Pedro", "addWheelEntries(entries=Marta,Pedro)", { locale: "es-ES" }],
    ["quita a Ana", "removeWheelEntries(entryIds=e1)", { locale: "es-ES" }],
    ["gira", "spinWheel", { locale: "es-ES" }],
    ["tres ganadores", "setWinnerCount(count=3)", { locale: "es-ES" }],
    [
      "haz dos equipos",
      "setTeamCount(count=2) | generateTeams",
      { locale: "es-ES", screen: "teams", roster: ["Bo"] },
    ],
    ["ajoute Marie et Jean", "addWheelEntries(entries=Marie,Jean)", { locale: "fr-FR" }],
    ["tourne la roue", "spinWheel", { locale: "fr-FR" }],
    ["füge Anna und Ben hinzu", "addWheelEntries(entries=Anna,Ben)", { locale: "de-DE" }],
    ["entferne Paul", "removeWheelEntries(entryIds=e3)", { locale: "de-DE" }],
    ["aggiungi Anna e Marco", "addWheelEntries(entries=Anna,Marco)", { locale: "it-IT" }],
    ["添加小明和小红", "addWheelEntries(entries=小明,小红)", { locale: "zh-CN" }],
    [
      "分成两队",
      "setTeamCount(count=2) | generateTeams",
      { locale: "zh-CN", screen: "teams", roster: ["Bo"] },
    ],
    ["アリスとボブを追加して", "addWheelEntries(entries=アリス,ボブ)", { locale: "ja-JP" }],
    ["민수와 지은 추가", "addWheelEntries(entries=민수,지은)", { locale: "ko-KR" }],
    ["dodaj wpisy Ania i Bartek", "addWheelEntries(entries=Ania,Bartek)", { locale: "pl-PL" }],
    ["zakręć kołem", "spinWheel", { locale: "pl-PL" }],
    // A place after the names is not part of a name: left to a model, never a wrong entry.
    [
      "dodaj wpisy Ania i Bartek do automatu",
      "unsupported:unsupported-command",
      { locale: "pl-PL" },
    ],
    ["добавь записи Аня и Борис в слоты", "unsupported:unsupported-command", { locale: "ru-RU" }],
    [
      "dodaj wpisy Anna Maria Rossi",
      "addWheelEntries(entries=Anna,Maria,Rossi)",
      { locale: "pl-PL" },
    ],
    ["draai het rad", "spinWheel", { locale: "nl-NL" }],
    ["หมุนวงล้อ", "spinWheel", { locale: "th-TH" }],
  ];
  it.each(cases)("%j -> %s", (text, expected, facts) => {
    const result = parseCommand(text, contextFrom({ entries: ["Ana", "Luis", "Paul"], ...facts }));
    expect(brief(result)).toBe(expected);
  });
});

table(
  "references to names on screen, pools and shares of an allocation",
  [
    ["add the roster to the wheel", "addWheelEntries(entries=Ann,Bo)"],
    [
      "split the wheel entries into two teams",
      "navigate(destination=teams) | setTeamsRoster(names=X,Y,Z) | setTeamCount(count=2) | generateTeams",
    ],
    [
      "the pool is Car, Bike and Boat",
      "navigate(destination=spinSheet) | addSpinSheetColumn(heading=Results) | addSpinSheetColumnValues(column=Results values=Car,Bike,Boat) | setSpinSheetAllocationColumns(poolColumn=Results)",
    ],
    [
      "each gets 2",
      "navigate(destination=spinSheet) | setSpinSheetAllocationCount(participant=Ann count=2) | setSpinSheetAllocationCount(participant=Bo count=2)",
    ],
  ],
  {
    entries: ["X", "Y", "Z"],
    roster: ["Ann", "Bo"],
    sheet: {
      mode: "allocation",
      columns: [{ heading: "Names", filled: 2 }],
      participantColumn: "Names",
      quantityColumn: null,
      poolColumn: null,
    },
  },
);

describe("fuller lexicons", () => {
  const ctx = (facts: ContextFacts) => contextFrom({ entries: ["Ana", "Luis", "Paul"], ...facts });
  const es = { locale: "es-ES" } as const;
  const fr = { locale: "fr-FR" } as const;
  const de = { locale: "de-DE" } as const;
  const it_ = { locale: "it-IT" } as const;
  const zh = { locale: "zh-CN" } as const;
  const ja = { locale: "ja-JP" } as const;
  const ko = { locale: "ko-KR" } as const;
  const families: Record<string, [string, string, ContextFacts][]> = {
    // A target names where the names go; it is never read as part of a name.
    targets: [
      [
        "añade Marta y Pedro a las tragaperras",
        "navigate(destination=slots) | addSlotEntries(entries=Marta,Pedro)",
        es,
      ],
      ["quita a Luis de la ruleta", "removeWheelEntries(entryIds=e2)", es],
      [
        "ajoute Marie et Jean aux rouleaux",
        "navigate(destination=slots) | addSlotEntries(entries=Marie,Jean)",
        fr,
      ],
      [
        "füge Anna und Ben zu den slots hinzu",
        "navigate(destination=slots) | addSlotEntries(entries=Anna,Ben)",
        de,
      ],
      ["entferne Ana vom rad", "removeWheelEntries(entryIds=e1)", de],
      [
        "aggiungi Anna e Marco alle slot",
        "navigate(destination=slots) | addSlotEntries(entries=Anna,Marco)",
        it_,
      ],
      [
        "添加小明和小红到老虎机",
        "navigate(destination=slots) | addSlotEntries(entries=小明,小红)",
        zh,
      ],
      [
        "アリスとボブをスロットに追加して",
        "navigate(destination=slots) | addSlotEntries(entries=アリス,ボブ)",
        ja,
      ],
      [
        "민수와 지수 슬롯에 추가해",
        "navigate(destination=slots) | addSlotEntries(entries=민수,지수)",
        ko,
      ],
    ],
    "entry updates": [
      ["cambia Ana por Ana María", "updateWheelEntry(entryId=e1 text=Ana María)", es],
      ["remplace Paul par Pauline", "updateWheelEntry(entryId=e3 text=Pauline)", fr],
      ["ersetze Luis durch Luisa", "updateWheelEntry(entryId=e2 text=Luisa)", de],
      ["把Ana改成Anna", "updateWheelEntry(entryId=e1 text=Anna)", zh],
    ],
    "winner counts with number words": [
      ["elige tres ganadores", "setWinnerCount(count=3) | spinWheel", es],
      ["choisis deux gagnants", "setWinnerCount(count=2) | spinWheel", fr],
      ["ziehe drei gewinner", "setWinnerCount(count=3) | spinWheel", de],
      ["imposta quattro vincitori", "setWinnerCount(count=4)", it_],
      ["当選者数を2にして", "setWinnerCount(count=2)", ja],
    ],
    "wheel tidying and replacement": [
      ["elimina los duplicados", "removeDuplicateWheelEntries", es],
      ["sin repetir ganadores", "setReplacementMode(mode=withoutReplacement)", es],
      ["trie par ordre alphabétique", "sortWheelEntries", fr],
      ["mit zurücklegen", "setReplacementMode(mode=withReplacement)", de],
      ["重複を削除して", "removeDuplicateWheelEntries", ja],
      ["중복 없이", "setReplacementMode(mode=withoutReplacement)", ko],
    ],
    "spins, rolls and teams": [
      ["gira otra vez", "spinWheel", es],
      ["tire le levier", "rollSlots", { ...fr, screen: "slots" }],
      [
        "teile Anna, Ben und Cem in zwei teams auf",
        "navigate(destination=teams) | setTeamsRoster(names=Anna,Ben,Cem) | setTeamCount(count=2) | generateTeams",
        de,
      ],
      [
        "dividi in tre squadre",
        "setTeamCount(count=3) | generateTeams",
        { ...it_, screen: "teams", roster: ["Bo", "Cy"] },
      ],
      ["再转一次", "spinWheel", zh],
      ["다시 돌려", "spinWheel", ko],
    ],
    "pages and controls": [
      ["abre las plantillas", "navigate:templates@/templates", es],
      ["ouvre la bibliothèque", "navigate:library@/library", fr],
      ["zeig mir die anleitungen", "navigate:guides@/explore", de],
      ["テンプレートを開いて", "navigate:templates@/templates", ja],
      ["deshaz", "control:undo", es],
      ["arrête", "control:stop", fr],
      ["vergiss es", "control:cancel", de],
      ["scorri in basso", "scroll:down", it_],
    ],
  };
  for (const [family, cases] of Object.entries(families)) {
    it.each(cases)(`${family}: %j -> %s`, (text, expected, facts) => {
      expect(brief(parseCommand(text, ctx(facts)))).toBe(expected);
    });
  }
});
