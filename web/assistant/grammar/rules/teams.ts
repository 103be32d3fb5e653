// Teams: the roster, the team count and the split.
import { planStep, type PlanStep } from "../../plan/plan";
import { fold } from "../../understanding/text";
import { clarify, onTool } from "../build";
import { readNumber, splitNames } from "../lists";
import { PHRASES } from "../phrases";
import { screenTool, unsupported, type ParseContext } from "../results";
import { lower, type Rule } from "./kit";
import { referencedNames } from "./wheelDraws";

export function teamsNoRoster(ctx: ParseContext) {
  return clarify(ctx, "teamsNoRoster", { answerTemplate: "set the teams roster to {answer}" });
}

export const teams: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const table = PHRASES[ctx.locale];
  // "split A, B, C and D into two teams"
  const split = /^(?:split|divide|sort|put|group)\s+(.+?)\s+into\s+(\S+)\s+teams?$/i.exec(
    t.replace(/[.!]+$/, ""),
  );
  const splitCount = split ? readNumber(split[2]!, ctx.locale) : null;
  if (split && splitCount !== null) {
    const count = splitCount;
    const who = split[1]!.trim();
    const steps: PlanStep[] = [];
    if (
      !/^(?:them|these|those|everyone|everybody|the (?:roster|players|people|names|participants)|people|us)$/i.test(
        who,
      )
    ) {
      const names = referencedNames(who, ctx) ?? splitNames(who, ctx.locale);
      if (names.length === 0) return teamsNoRoster(ctx);
      steps.push(planStep("setTeamsRoster", { names }));
    } else if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    steps.push(planStep("setTeamCount", { count }), planStep("generateTeams"));
    return onTool(ctx, "teams", steps);
  }
  const size =
    /^(?:split|put|divide|sort)\s+(?:these(?:\s+people)?|them|everyone)\s+into\s+teams\s+of\s+(\d{1,2})\s*:\s*(.+)$/i.exec(
      t,
    );
  if (size) {
    const names = splitNames(size[2]!, ctx.locale);
    const per = Number(size[1]);
    if (per < 1 || names.length === 0) return null;
    return onTool(ctx, "teams", [
      planStep("setTeamsRoster", { names }),
      planStep("setTeamCount", { count: Math.ceil(names.length / per) }),
      planStep("generateTeams"),
    ]);
  }
  const count =
    /^(?:make|create|form|generate|split (?:them |everyone |us )?into|divide (?:them |everyone )?into|put them into)\s+(\S+)\s+teams$|^(\S+)\s+teams$/.exec(
      l,
    );
  const n = count ? readNumber(count[1] ?? count[2]!, ctx.locale) : null;
  if (n !== null) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [
      planStep("setTeamCount", { count: n }),
      planStep("generateTeams"),
    ]);
  }
  const teamCount = /^set\s+(?:the\s+)?(?:team count|number of teams)\s+(?:to|at)\s+(\S+)$/.exec(l);
  if (teamCount) {
    const n = readNumber(teamCount[1]!, ctx.locale);
    return n === null ? null : onTool(ctx, "teams", [planStep("setTeamCount", { count: n })]);
  }
  if (
    /^(?:generate|make|create|redo|regenerate|shuffle|remake)\s+(?:the\s+|new\s+)?teams(?:\s+again)?$|^regenerate$|^split (?:them|everyone|the roster) into teams$/.test(
      l,
    ) ||
    fold(l) === fold(table.generateTeams)
  ) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [planStep("generateTeams")]);
  }
  if (
    /^(?:pick|choose|draw)\s+(?:a name|someone|somebody|a person|one)(?:\s+(?:from|off)\s+the\s+(?:roster|list|teams))?$|^draw a name from the roster$|^who is it$/.test(
      l,
    ) ||
    fold(l) === fold(table.pickName)
  ) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [planStep("pickTeamsName")]);
  }
  const roster = /^set\s+(?:the\s+)?(?:teams\s+)?roster\s+to\s+(.+)$/i.exec(t);
  if (roster) {
    const names = splitNames(roster[1]!, ctx.locale);
    return names.length
      ? onTool(ctx, "teams", [planStep("setTeamsRoster", { names })])
      : unsupported("missing-state");
  }
  if (
    /^(?:clear|empty|reset)\s+(?:the\s+)?roster$|^remove everyone from the roster$/.test(l) ||
    (screenTool(ctx.route) === "teams" && /^(?:start over|clear (?:it|everything)|clear)$/.test(l))
  ) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [
      planStep("removeTeamsParticipants", { names: [...ctx.teamsRoster] }),
    ]);
  }
  return null;
};
