// Builds a parse context from a few plain facts: for the developer command, bug reports and
// benchmarks, where there is no live screen to read.
import type { ParseContext, SheetShape } from "./grammar/results";
import type { QuilloLocale } from "./locales";

export type ScreenName = "wheelspin" | "slots" | "spinsheet" | "teams" | "home";

export interface ContextFacts {
  readonly locale?: QuilloLocale;
  readonly screen?: ScreenName;
  /** Entries of the open wheel (or slot set on Slots); ids are "e1", "e2", … */
  readonly entries?: readonly string[];
  readonly wheelTitle?: string;
  readonly wheelTitles?: readonly string[];
  readonly roster?: readonly string[];
  readonly sheet?: SheetShape | null;
  readonly hasTrustedWinners?: boolean;
  readonly authenticated?: boolean;
  readonly recentGuideIds?: readonly string[];
  readonly spinDurationMs?: number;
}

export function contextFrom(facts: ContextFacts = {}): ParseContext {
  const screen = facts.screen ?? "wheelspin";
  const entries = facts.entries ?? [];
  const title = facts.wheelTitle ?? "My wheel";
  const hasWheel = facts.entries !== undefined || screen === "wheelspin" || screen === "slots";
  return {
    locale: facts.locale ?? "en-GB",
    route: screen === "home" ? "/" : `/${screen}`,
    activeWheel: hasWheel
      ? {
          id: "wheel-1",
          title,
          entries: entries.map((text, i) => ({ id: `e${i + 1}`, text })),
          ...(facts.spinDurationMs !== undefined
            ? { settings: { spinDurationMs: facts.spinDurationMs } }
            : {}),
          updatedAt: "2026-01-01T00:00:00.000Z",
        }
      : null,
    hasTrustedWinners: facts.hasTrustedWinners ?? false,
    authenticated: facts.authenticated ?? false,
    teamsRoster: facts.roster ?? [],
    teamsRosterCount: facts.roster?.length ?? 0,
    hasActiveSpinSheet: Boolean(facts.sheet),
    activeSheetShape: facts.sheet ?? null,
    recentGuideIds: facts.recentGuideIds ?? [],
    wheelTitles: facts.wheelTitles ?? (hasWheel ? [title] : []),
  };
}
