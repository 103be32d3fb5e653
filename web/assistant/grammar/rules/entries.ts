// Entries: adding, clearing, removing, updating and weighting.
import { planStep, type PlanStep } from "../../plan/plan";
import { fold } from "../../understanding/text";
import { W, clarify, entriesNamed, missingWheel, onTool, plan } from "../build";
import { splitNames } from "../lists";
import { screenTool, unsupported, type ParseContext } from "../results";
import { lower, rx, type Rule } from "./kit";
import { referencedNames } from "./wheelDraws";
import { GRAMMAR_WORDS, knownTitle, unknownWheel } from "./wheels";

type EntryTarget = "wheel" | "slots" | "teams";

function entryTarget(t: string, ctx: ParseContext): EntryTarget {
  const l = lower(t);
  if (/\b(?:teams?|roster|players|participants)\b/.test(l) && !/\bwheel\b/.test(l)) return "teams";
  if (/\b(?:slots?|reels?)\b/.test(l) && !/\bwheel\b/.test(l)) return "slots";
  if (/\bwheel\b/.test(l)) return "wheel";
  const screen = screenTool(ctx.route);
  return screen === "teams" ? "teams" : screen === "slots" ? "slots" : "wheel";
}

const ADD = rx(
  "^(?:add|include|append|chuck|stick|pop|bung|toss|put|insert|enter|throw)\\s+(?:(?:wheel|slot)\\s+)?(?:(?:the\\s+)?(?:entries|entry|names|name|people|players|participants|options|items|values)\\b\\s*:?\\s*)?(.+?)(?:\\s+(?:to|on|onto|into|in)\\s+(?:the\\s+|my\\s+|this\\s+)?(?:(.+?)\\s+wheel|wheel\\s+called\\s+(.+)|wheel|slots?|reels?|roster|list|teams?(?:\\s+roster)?|it))?$",
);
const NEED_ADDING = rx(
  "^(.+?)\\s+(?:needs?|need to be)\\s+(?:adding|added)(?:\\s+to\\s+the\\s+(?:wheel|roster|slots))?$",
);

export const addEntries: Rule = (t, ctx) => {
  const m = ADD.exec(t);
  const need = m ? null : NEED_ADDING.exec(t);
  if (!m && !need) return null;
  const rawList = (m ? m[1] : need![1])!;
  const wheelName = m ? (m[2] ?? m[3])?.trim() : undefined;
  const names = referencedNames(rawList, ctx) ?? splitNames(rawList, ctx.locale);
  if (names.length === 0) return unsupported("missing-state");
  if (wheelName && !GRAMMAR_WORDS.has(fold(wheelName))) {
    const title = knownTitle(ctx, wheelName);
    if (!title)
      return unknownWheel(ctx, wheelName, (chosen) => `add ${rawList} to the ${chosen} wheel`);
    const steps: PlanStep[] = [];
    if (fold(ctx.activeWheel?.title ?? "") !== fold(title))
      steps.push(planStep("selectWheel", { title }));
    steps.push(planStep("addWheelEntries", { ...W, entries: names }));
    return onTool(ctx, "wheel", steps, "wheelEntries");
  }
  // Where the names go is read from the words around the list, never from the names
  // themselves ("add Team A, Team B" is two entries for the wheel on screen).
  const target = entryTarget(t.replace(rawList, " "), ctx);
  if (target === "teams") {
    const type = ctx.teamsRosterCount > 0 ? "addTeamsParticipants" : "setTeamsRoster";
    return onTool(ctx, "teams", [planStep(type, { names })]);
  }
  if (!ctx.activeWheel) return missingWheel(ctx);
  if (target === "slots")
    return onTool(ctx, "slots", [planStep("addSlotEntries", { entries: names })]);
  return onTool(
    ctx,
    "wheel",
    [planStep("addWheelEntries", { ...W, entries: names })],
    "wheelEntries",
  );
};

const CLEAR =
  /^(?:clear|empty|wipe|reset)\s+(?:the\s+|this\s+)?(?:wheel|entries|wheel entries|it|everything|all)(?:\s+entries)?$|^(?:remove|delete|get rid of|take off)\s+(?:all|every|all the)\s+(?:entries|wheel entries|names)(?:\s+from the wheel)?$|^(?:remove|delete)\s+(?:everyone|everybody|everything)\s+(?:off|from)\s+(?:it|the wheel)$|^(?:get rid of|wipe) everything$|^clear$/i;

export const clearWheel: Rule = (t, ctx) => {
  if (!CLEAR.test(t.replace(/[.!]+$/, ""))) return null;
  if (screenTool(ctx.route) === "teams" || /\broster\b/i.test(t)) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = ctx.activeWheel.entries.map((e) => e.id);
  if (ids.length === 0) return clarify(ctx, "wheelEmpty");
  const slots = screenTool(ctx.route) === "slots";
  return onTool(
    ctx,
    slots ? "slots" : "wheel",
    [
      planStep(
        slots ? "removeSlotEntries" : "removeWheelEntries",
        slots ? { entryIds: ids } : { ...W, entryIds: ids },
      ),
    ],
    "wheelEntries",
  );
};

const REMOVE = rx(
  "^(?:remove|delete|take|get rid of|wipe|bin|boot|drop|kick|strike)\\s+(?:(?:wheel|slot)\\s+)?(?:(?:the\\s+)?(?:entries|entry|names|name|people|players|participants)\\b\\s*:?\\s*)?(.+?)(?:\\s+(?:off|from|out of)\\s+(?:the\\s+|my\\s+|this\\s+)?(wheel|slots?|reels?|roster|list|teams?(?:\\s+roster)?|it))?(?:\\s+off)?$",
);
const NOT_NAMES = new Set([
  "them",
  "those",
  "these",
  "the winners",
  "winners",
  "the winner",
  "winner",
  "him",
  "her",
  "it",
  "duplicates",
  "the duplicates",
]);

export const removeEntries: Rule = (t, ctx) => {
  const m = REMOVE.exec(t);
  if (!m) return null;
  const raw = m[1]!.trim();
  if (NOT_NAMES.has(raw.toLowerCase())) return null;
  // Accounts, links, rooms, columns and the like belong to their own grammars.
  if (/\b(?:account|profile|links?|room|column|template|guide|shortcut|sheet)\b/i.test(raw)) {
    return null;
  }
  const names = splitNames(raw, ctx.locale);
  if (names.length === 0) return null;
  const target = m[2] ? entryTarget(m[2], ctx) : entryTarget(t, ctx);
  if (target === "teams") {
    if (ctx.teamsRosterCount === 0)
      return clarify(ctx, "teamsNoRoster", { answerTemplate: "set the teams roster to {answer}" });
    const wanted = new Set(names.map((n) => fold(n)));
    const onRoster = ctx.teamsRoster.filter((n) => wanted.has(fold(n)));
    if (onRoster.length === 0) {
      return clarify(ctx, "whichRosterNames", {
        choices: [
          {
            id: "remove-all",
            label: "Remove all of them",
            labelKey: "quillo.clarify.removeAll",
            resolution: plan([
              planStep("removeTeamsParticipants", { names: [...ctx.teamsRoster] }),
            ]),
          },
        ],
      });
    }
    return onTool(ctx, "teams", [planStep("removeTeamsParticipants", { names: onRoster })]);
  }
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = entriesNamed(ctx, names);
  const all = ctx.activeWheel.entries.map((e) => e.id);
  const slots = target === "slots";
  const step = (entryIds: string[]) =>
    slots
      ? planStep("removeSlotEntries", { entryIds })
      : planStep("removeWheelEntries", { ...W, entryIds });
  if (ids.length === 0) {
    return clarify(ctx, slots ? "whichSlotEntries" : "whichEntries", {
      choices:
        all.length > 0
          ? [
              {
                id: "remove-all",
                label: "Remove all of them",
                labelKey: "quillo.clarify.removeAll",
                resolution: plan([step(all)]),
              },
            ]
          : [],
      answerTemplate: "remove wheel entries {answer}",
    });
  }
  return onTool(ctx, slots ? "slots" : "wheel", [step(ids)], "wheelEntries");
};

export const updateEntry: Rule = (t, ctx) => {
  const m =
    /^(?:update|change|rename|edit|replace)\s+(?:the\s+)?(?:(?:wheel|slot)\s+)?(?:entry\s+)(.+?)\s+(?:to|with|into|as)\s+(.+)$/i.exec(
      t,
    ) ?? /^(?:update|change|edit)\s+(?:the\s+)?entry\s*$/i.exec(t);
  if (!m) return null;
  if (!m[1] || !m[2]) return clarify(ctx, "malformedUpdate");
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = entriesNamed(ctx, [m[1].trim()]);
  const slots = entryTarget(t, ctx) === "slots";
  if (ids.length !== 1) return clarify(ctx, slots ? "whichSlotEntry" : "whichEntry");
  const text = m[2].trim();
  return onTool(
    ctx,
    slots ? "slots" : "wheel",
    [
      slots
        ? planStep("updateSlotEntry", { entryId: ids[0], text })
        : planStep("updateWheelEntry", { ...W, entryId: ids[0], text }),
    ],
    "wheelEntries",
  );
};

const MULTIPLIERS: Record<string, number> = {
  double: 2,
  twice: 2,
  triple: 3,
  "three times": 3,
  thrice: 3,
  "four times": 4,
  quadruple: 4,
  "five times": 5,
  "ten times": 10,
  half: 0.5,
};

export const weight: Rule = (t, ctx) => {
  let name: string | undefined;
  let value: number | null;
  const set =
    /^set\s+(?:the\s+)?(?:weight\s+(?:of|for)\s+(.+?)|(.+?)(?:'s|’s)?\s+weight)\s+(?:to|at)\s+(\d+(?:\.\d+)?)$/i.exec(
      t,
    );
  const give =
    /^(?:give|make)\s+(.+?)\s+(double|twice|triple|three times|thrice|four times|quadruple|five times|ten times|half|(\d+(?:\.\d+)?)\s*x|(\d+(?:\.\d+)?)\s+times)\s+(?:the\s+|as\s+)?(?:chances?|odds|weight|likely(?:\s+to\s+(?:win|come up|be picked))?|often)$/i.exec(
      t,
    );
  if (set) {
    name = (set[1] ?? set[2])!;
    value = Number(set[3]);
  } else if (give) {
    name = give[1]!;
    value = give[3]
      ? Number(give[3])
      : give[4]
        ? Number(give[4])
        : (MULTIPLIERS[give[2]!.toLowerCase()] ?? null);
  } else return null;
  if (value === null || !Number.isFinite(value)) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = entriesNamed(ctx, [name.trim()]);
  if (ids.length !== 1) return clarify(ctx, "whichEntry");
  return onTool(
    ctx,
    "wheel",
    [planStep("setEntryWeight", { ...W, entryId: ids[0], weight: value })],
    "wheelEntries",
  );
};
