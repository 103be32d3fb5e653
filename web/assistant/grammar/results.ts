// What reading a request gives: a checked plan, a navigation, a scroll, a language change, the
// stats table, a control command, a question back, or "unsupported" with its reason.
import type { Plan } from "../plan/plan";
import type { Destination } from "../plan/steps";
import type { QuilloLocale } from "../locales";
import type { TextVar } from "../understanding/answers";

export type HighlightTarget =
  | "wheelEntries"
  | "wheelTitle"
  | "wheelSettings"
  | "wheelStage"
  | "templates"
  | "savedItems"
  | "guides"
  | "tools";

export type ScrollTarget = "up" | "down" | "templates" | "tools" | "guides" | "savedItems";
export type ControlCommand =
  "stop" | "cancel" | "undo" | "close" | "minimize" | "restore" | "clearInput";
export type UnsupportedReason =
  "unsafe-command" | "unsupported-command" | "missing-state" | "limit-exceeded";

export interface ClarificationChoice {
  readonly id: string;
  readonly label: string;
  readonly labelKey?: string;
  /** The result to run when chosen; null for Cancel. */
  readonly resolution: ParseResult | null;
}

export interface ClarificationRequest {
  readonly id: string;
  readonly message: string;
  readonly messageKey?: string;
  readonly messageVars?: Readonly<Record<string, TextVar>>;
  readonly choices: readonly ClarificationChoice[];
  readonly stateFingerprint: string;
  readonly answerTemplate?: string;
}

export type ParseResult =
  | { readonly kind: "plan"; readonly plan: Plan; readonly highlight?: HighlightTarget }
  | {
      readonly kind: "navigate";
      readonly destination: Destination;
      readonly path: string;
      readonly highlight?: HighlightTarget;
    }
  | { readonly kind: "scroll"; readonly target: ScrollTarget }
  | { readonly kind: "language"; readonly locale: QuilloLocale }
  | { readonly kind: "stats" }
  | { readonly kind: "control"; readonly control: ControlCommand }
  | { readonly kind: "clarification"; readonly clarification: ClarificationRequest }
  | { readonly kind: "unsupported"; readonly reason: UnsupportedReason; readonly detail?: string };

export const unsupported = (reason: UnsupportedReason, detail?: string): ParseResult =>
  detail ? { kind: "unsupported", reason, detail } : { kind: "unsupported", reason };

export interface WheelEntryRef {
  readonly id: string;
  readonly text: string;
}

export interface ActiveWheel {
  readonly id: string;
  readonly title: string;
  readonly entries: readonly WheelEntryRef[];
  readonly settings?: { readonly spinDurationMs?: number };
  readonly updatedAt: string;
}

export interface SheetShape {
  readonly mode: "standard" | "allocation";
  readonly columns: readonly { readonly heading: string; readonly filled: number }[];
  readonly participantColumn: string | null;
  readonly quantityColumn: string | null;
  readonly poolColumn: string | null;
}

/** The screen a request is read against. */
export interface ParseContext {
  readonly locale: QuilloLocale;
  readonly route: string;
  readonly activeWheel: ActiveWheel | null;
  readonly hasTrustedWinners: boolean;
  readonly authenticated: boolean;
  readonly teamsRoster: readonly string[];
  readonly teamsRosterCount: number;
  readonly hasActiveSpinSheet: boolean;
  readonly activeSheetShape: SheetShape | null;
  readonly recentGuideIds: readonly string[];
  readonly wheelTitles: readonly string[];
}

export const DESTINATION_PATHS: Record<Destination, string> = {
  wheel: "/wheelspin",
  slots: "/slots",
  spinSheet: "/spinsheet",
  teams: "/teams",
  templates: "/templates",
  library: "/library",
  guides: "/explore",
  home: "/",
  help: "/faq",
  account: "/profile",
  shares: "/shares",
  about: "/about",
  contact: "/contact",
  privacy: "/privacy",
  terms: "/terms",
  downloads: "/downloads",
};

const DESTINATION_HIGHLIGHT: Partial<Record<Destination, HighlightTarget>> = {
  wheel: "wheelStage",
  templates: "templates",
  library: "savedItems",
  guides: "guides",
  home: "tools",
};

export function navigation(destination: Destination, ctx: ParseContext): ParseResult {
  const signedOutOnly =
    (destination === "account" || destination === "shares") && !ctx.authenticated;
  const highlight = DESTINATION_HIGHLIGHT[destination];
  return {
    kind: "navigate",
    destination,
    path: signedOutOnly ? "/login" : DESTINATION_PATHS[destination],
    ...(highlight ? { highlight } : {}),
  };
}

export type ScreenTool = "wheel" | "slots" | "sheets" | "teams" | null;

export function screenTool(route: string): ScreenTool {
  const first = route.toLowerCase().split(/[/?#]/)[1] ?? "";
  if (first === "wheelspin") return "wheel";
  if (first === "slots") return "slots";
  if (first === "spinsheet") return "sheets";
  if (first === "teams") return "teams";
  return null;
}
