// The step vocabulary: every step type with its argument schema, risk policy and capability
// flags. The table order is the order of the action titles shown per tool area.
import { z } from "./zod";
import { LOCALE_IDS } from "../locales";
import {
  columnRef,
  entryText,
  idValue,
  libraryItemAlias,
  liveRoomCode,
  nameList,
  nameValue,
  oneLineTitle,
  plainText,
  replacementMode,
  resultId,
  shareLinkAlias,
  templateAlias,
  textQuery,
  titleValue,
  valueList,
  valueText,
} from "./values";

export type Area =
  | "navigation"
  | "wheel"
  | "slots"
  | "sheets"
  | "teams"
  | "templates"
  | "library"
  | "profile"
  | "guides"
  | "shortcuts"
  | "shares"
  | "live"
  | "session";

export type Confirmation = "never" | "always" | "whenFairnessChanges" | "whenWinnerRemovalEnabled";
export type Privacy = "public" | "local-sensitive" | "account-sensitive" | "live-sensitive";

export const DESTINATIONS = [
  "wheel",
  "slots",
  "spinSheet",
  "teams",
  "templates",
  "library",
  "guides",
  "home",
  "help",
  "account",
  "shares",
  "about",
  "contact",
  "privacy",
  "terms",
  "downloads",
] as const;
export type Destination = (typeof DESTINATIONS)[number];

export const SHORTCUT_IDS = [
  "wheel",
  "slots",
  "live-wheel",
  "live-slots",
  "teams",
  "spin-sheet",
  "templates",
  "stats",
  "library",
  "about",
  "faq",
] as const;

export const POOL_PRESETS = ["cars", "countries-general"] as const;

/** Flags: P parser, O current object, D draw, I explicit intent, X visible to others,
 * A sign-in, W ownership, H live host, M not offered to models, N does not mutate, U undoable. */
interface Row {
  area: Area;
  args: z.ZodRawShape;
  risk: 0 | 1 | 2 | 3;
  confirm?: Confirmation;
  flags: string;
  routes?: readonly string[];
  controller?: string;
  result?: string;
  privacy?: Privacy;
  check?: (args: Record<string, unknown>, ctx: z.RefinementCtx) => void;
}

const wheelId = { wheelId: idValue };
const saveAs = { saveResultAs: resultId.optional() };
const item = z.enum(["wheel-current", "slots-current"]);
const WHEEL = ["/wheelspin"];
const SLOTS = ["/slots"];
const SHEET = ["/spinsheet"];
const PROFILE = ["/profile", "/profile/edit"];

function atLeastOne(message: string) {
  return (args: Record<string, unknown>, ctx: z.RefinementCtx) => {
    if (!Object.keys(args).some((k) => k !== "wheelId" && args[k] !== undefined)) {
      ctx.addIssue({ code: "custom", message });
    }
  };
}

const TABLE = {
  navigate: {
    area: "navigation",
    args: { destination: z.enum(DESTINATIONS) },
    risk: 0,
    flags: "P",
  },
  showResultInChat: {
    area: "session",
    args: { resultRef: resultId },
    risk: 0,
    flags: "PO",
    controller: "assist-result-store",
    result: "assist.result.trusted-table.v1",
  },
  stopExecution: { area: "session", args: {}, risk: 0, flags: "PM" },
  undoLastAction: { area: "session", args: {}, risk: 1, flags: "POM" },

  createWheel: { area: "wheel", args: { title: titleValue }, risk: 1, flags: "PU" },
  selectWheel: { area: "wheel", args: { title: titleValue }, risk: 1, flags: "PU" },
  renameWheel: { area: "wheel", args: { ...wheelId, title: titleValue }, risk: 1, flags: "POU" },
  addWheelEntries: {
    area: "wheel",
    args: { ...wheelId, entries: z.array(entryText).min(1).max(250) },
    risk: 1,
    flags: "POU",
  },
  updateWheelEntry: {
    area: "wheel",
    args: { ...wheelId, entryId: idValue, text: entryText },
    risk: 1,
    flags: "POU",
  },
  setEntryWeight: {
    area: "wheel",
    args: { ...wheelId, entryId: idValue, weight: z.number().min(0.001).max(999) },
    risk: 2,
    confirm: "always",
    flags: "POIU",
  },
  removeWheelEntries: {
    area: "wheel",
    args: { ...wheelId, entryIds: z.array(idValue).min(1).max(250) },
    risk: 2,
    confirm: "always",
    flags: "POU",
  },
  setWinnerCount: {
    area: "wheel",
    args: { ...wheelId, count: z.number().int().min(1).max(250) },
    risk: 2,
    confirm: "always",
    flags: "POU",
  },
  setReplacementMode: {
    area: "wheel",
    args: { ...wheelId, mode: replacementMode },
    risk: 2,
    confirm: "always",
    flags: "POU",
  },
  updateWheelSettings: {
    area: "wheel",
    args: {
      ...wheelId,
      spinDurationMs: z.number().int().min(2500).max(30000).optional(),
      soundEnabled: z.boolean().optional(),
      weightedEntries: z.boolean().optional(),
      removeWinnerOnSpin: z.boolean().optional(),
      removalStrategy: z.enum(["disable", "delete"]).optional(),
      wrapWheelText: z.boolean().optional(),
      slotRowHeight: z.number().int().min(72).max(128).optional(),
      allowDuplicates: z.boolean().optional(),
      raffleMode: z.boolean().optional(),
      palette: z.string().trim().min(1).max(80).optional(),
    },
    risk: 1,
    confirm: "whenFairnessChanges",
    flags: "POIU",
    check: atLeastOne("updateWheelSettings needs at least one setting"),
  },
  shuffleWheelEntries: { area: "wheel", args: { ...wheelId }, risk: 1, flags: "POU" },
  sortWheelEntries: { area: "wheel", args: { ...wheelId }, risk: 1, flags: "POU" },
  removeDuplicateWheelEntries: {
    area: "wheel",
    args: { ...wheelId },
    risk: 2,
    confirm: "always",
    flags: "POU",
  },
  spinWheel: {
    area: "wheel",
    args: { ...wheelId, ...saveAs },
    risk: 1,
    confirm: "whenWinnerRemovalEnabled",
    flags: "POD",
    routes: WHEEL,
    result: "assist.result.trusted-wheel.v1",
  },
  removeWinners: {
    area: "wheel",
    args: {},
    risk: 2,
    confirm: "always",
    flags: "POU",
    routes: WHEEL,
  },

  setTeamsRoster: { area: "teams", args: { names: nameList }, risk: 1, flags: "PU" },
  setTeamsRosterFromResult: { area: "teams", args: { resultRef: resultId }, risk: 1, flags: "PU" },
  addTeamsParticipants: { area: "teams", args: { names: nameList }, risk: 1, flags: "PU" },
  removeTeamsParticipants: { area: "teams", args: { names: nameList }, risk: 1, flags: "PU" },
  setTeamCount: {
    area: "teams",
    args: { count: z.number().int().min(1).max(12) },
    risk: 1,
    flags: "PU",
  },
  renameTeam: {
    area: "teams",
    args: { teamIndex: z.number().int().min(0).max(11), name: z.string().trim().min(1).max(40) },
    risk: 1,
    flags: "PU",
  },
  generateTeams: {
    area: "teams",
    args: { ...saveAs },
    risk: 1,
    flags: "PD",
    result: "assist.result.trusted-teams.v1",
  },
  pickTeamsName: {
    area: "teams",
    args: { ...saveAs },
    risk: 1,
    flags: "PD",
    result: "assist.result.trusted-teams.v1",
  },

  createSpinSheet: {
    area: "sheets",
    args: { title: oneLineTitle.optional() },
    risk: 1,
    flags: "P",
  },
  selectSpinSheet: { area: "sheets", args: { title: titleValue }, risk: 1, flags: "PU" },
  renameSpinSheet: { area: "sheets", args: { title: titleValue }, risk: 1, flags: "POU" },
  setSpinSheetRowCount: {
    area: "sheets",
    args: { count: z.number().int().min(1).max(500) },
    risk: 1,
    flags: "POU",
  },
  setSpinSheetRowOptions: {
    area: "sheets",
    args: { shuffle: z.boolean().optional(), guardRepeats: z.boolean().optional() },
    risk: 1,
    flags: "POU",
    check: atLeastOne("setSpinSheetRowOptions needs at least one option"),
  },
  drawSpinSheetRows: {
    area: "sheets",
    args: { ...saveAs },
    risk: 1,
    flags: "POD",
    routes: SHEET,
    result: "assist.result.trusted-sheet.v1",
  },
  setSpinSheetMode: {
    area: "sheets",
    args: { mode: z.enum(["standard", "allocation"]) },
    risk: 1,
    flags: "POU",
  },
  listSpinSheetColumns: {
    area: "sheets",
    args: {},
    risk: 0,
    flags: "PO",
    result: "assist.result.sheet-columns.v1",
  },
  addSpinSheetColumn: { area: "sheets", args: { heading: columnRef }, risk: 1, flags: "POU" },
  renameSpinSheetColumn: {
    area: "sheets",
    args: { column: columnRef, heading: columnRef },
    risk: 1,
    flags: "POU",
  },
  removeSpinSheetColumn: {
    area: "sheets",
    args: { column: columnRef },
    risk: 2,
    confirm: "always",
    flags: "POU",
  },
  addSpinSheetColumnValues: {
    area: "sheets",
    args: { column: columnRef, values: valueList },
    risk: 1,
    flags: "POU",
  },
  replaceSpinSheetColumnValues: {
    area: "sheets",
    args: { column: columnRef, values: valueList },
    risk: 2,
    confirm: "always",
    flags: "POU",
  },
  importSpinSheetColumn: {
    area: "sheets",
    args: {
      column: columnRef,
      into: z.enum(["wheel", "slots", "teams"]),
      whereColumn: columnRef.optional(),
      whereEquals: z.string().trim().min(1).max(120).optional(),
    },
    risk: 2,
    confirm: "always",
    flags: "POU",
  },
  getSpinSheetAllocationSettings: {
    area: "sheets",
    args: {},
    risk: 0,
    flags: "PO",
    result: "assist.result.sheet-allocation-settings.v1",
  },
  setSpinSheetAllocationColumns: {
    area: "sheets",
    args: {
      participantColumn: columnRef.optional(),
      quantityColumn: columnRef.optional(),
      poolColumn: columnRef.optional(),
    },
    risk: 1,
    flags: "POU",
    check: atLeastOne("setSpinSheetAllocationColumns needs at least one column"),
  },
  setSpinSheetAllocationReplacement: {
    area: "sheets",
    args: { mode: replacementMode },
    risk: 1,
    flags: "POU",
  },
  setSpinSheetAllocationCount: {
    area: "sheets",
    args: { participant: valueText, count: z.number().int().min(0).max(500) },
    risk: 1,
    flags: "POU",
  },
  generateSpinSheetAllocation: {
    area: "sheets",
    args: { ...saveAs },
    risk: 1,
    flags: "POD",
    controller: "spin-sheet-allocation",
    result: "assist.result.trusted-allocation.v1",
  },
  allocateRandomly: {
    area: "sheets",
    args: {
      recipients: z
        .array(z.strictObject({ name: nameValue, count: z.number().int().min(1).max(50) }))
        .min(1)
        .max(50),
      resultPool: z.array(valueText).min(1).max(500).optional(),
      poolPreset: z.enum(POOL_PRESETS).optional(),
      replacementMode,
      ...saveAs,
    },
    risk: 1,
    flags: "PDN",
    controller: "spin-sheet-allocation",
    result: "assist.result.trusted-allocation.v1",
    check: (args, ctx) => {
      if ((args.resultPool === undefined) === (args.poolPreset === undefined)) {
        ctx.addIssue({ code: "custom", message: "exactly one pool source" });
      }
      const recipients = args.recipients as { count: number }[];
      if (recipients.reduce((sum, r) => sum + r.count, 0) > 250) {
        ctx.addIssue({ code: "custom", message: "total allocations bounded" });
      }
    },
  },

  setSlotReelView: {
    area: "slots",
    args: { mode: z.enum(["single", "multi"]) },
    risk: 1,
    flags: "PU",
  },
  createSlotSet: {
    area: "slots",
    args: { title: titleValue },
    risk: 1,
    flags: "PU",
    routes: SLOTS,
    controller: "wheel-controller",
  },
  renameSlotSet: {
    area: "slots",
    args: { title: titleValue },
    risk: 1,
    flags: "POU",
    routes: SLOTS,
  },
  addSlotEntries: {
    area: "slots",
    args: { entries: z.array(entryText).min(1).max(250) },
    risk: 1,
    flags: "POU",
    routes: SLOTS,
  },
  updateSlotEntry: {
    area: "slots",
    args: { entryId: idValue, text: entryText },
    risk: 1,
    flags: "POU",
    routes: SLOTS,
  },
  removeSlotEntries: {
    area: "slots",
    args: { entryIds: z.array(idValue).min(1).max(250) },
    risk: 2,
    confirm: "always",
    flags: "POU",
    routes: SLOTS,
  },
  rollSlots: {
    area: "slots",
    args: { ...saveAs },
    risk: 1,
    flags: "PD",
    routes: SLOTS,
    result: "assist.result.trusted-slots.v1",
  },

  listTemplates: {
    area: "templates",
    args: {
      query: textQuery.optional(),
      type: z.enum(["all", "wheelSlot", "wheel", "slot", "sheet"]).optional(),
      category: z.string().trim().min(1).max(80).optional(),
    },
    risk: 0,
    flags: "P",
    privacy: "public",
    result: "assist.result.template-list.v1",
  },
  getTemplateSummary: {
    area: "templates",
    args: { templateAlias },
    risk: 0,
    flags: "",
    privacy: "public",
    result: "assist.result.template-summary.v1",
  },
  useTemplate: {
    area: "templates",
    args: { templateAlias },
    risk: 2,
    confirm: "always",
    flags: "",
    privacy: "public",
  },
  listLibraryItems: {
    area: "library",
    args: {
      query: textQuery.optional(),
      type: z.enum(["all", "wheel", "slot", "sheet"]).optional(),
      source: z.enum(["all", "this-device", "your-account"]).optional(),
      archived: z.boolean().optional(),
    },
    risk: 0,
    flags: "P",
    result: "assist.result.library-list.v1",
  },
  getLibraryCounts: {
    area: "library",
    args: {},
    risk: 0,
    flags: "P",
    result: "assist.result.library-counts.v1",
  },
  getLibraryItemSummary: {
    area: "library",
    args: { libraryItemAlias },
    risk: 0,
    flags: "",
    result: "assist.result.library-summary.v1",
  },
  openLibraryItem: { area: "library", args: { libraryItemAlias }, risk: 1, flags: "W" },
  renameLibraryItem: {
    area: "library",
    args: { libraryItemAlias, title: titleValue },
    risk: 1,
    flags: "WX",
  },
  duplicateLibraryItem: { area: "library", args: { libraryItemAlias }, risk: 1, flags: "WX" },
  deleteLibraryItem: {
    area: "library",
    args: { libraryItemAlias, scope: z.enum(["device", "cloud", "everywhere"]) },
    risk: 3,
    confirm: "always",
    flags: "WX",
  },

  getProfileSummary: {
    area: "profile",
    args: {},
    risk: 0,
    flags: "P",
    routes: PROFILE,
    privacy: "account-sensitive",
    result: "assist.result.profile-summary.v1",
  },
  updateProfileDisplayName: {
    area: "profile",
    args: { displayName: plainText(1, 80) },
    risk: 2,
    confirm: "always",
    flags: "PAX",
    routes: PROFILE,
  },
  setPreferredLocale: {
    area: "profile",
    args: { locale: z.enum(LOCALE_IDS) },
    risk: 1,
    flags: "P",
  },
  setTheme: { area: "profile", args: { theme: z.enum(["light", "dark"]) }, risk: 1, flags: "P" },
  signOut: { area: "profile", args: {}, risk: 2, confirm: "always", flags: "PAX" },
  openAccountSettings: { area: "profile", args: {}, risk: 0, flags: "P" },
  openAccountDeletionFlow: {
    area: "profile",
    args: {},
    risk: 3,
    confirm: "always",
    flags: "PAX",
    routes: ["/profile/edit"],
  },

  searchGuides: {
    area: "guides",
    args: { query: textQuery.optional(), category: z.string().trim().min(1).max(80).optional() },
    risk: 0,
    flags: "P",
    result: "assist.result.guide-list.v1",
  },
  getGuideSummary: {
    area: "guides",
    args: { guideId: idValue },
    risk: 0,
    flags: "",
    result: "assist.result.guide-summary.v1",
  },
  explainGuide: {
    area: "guides",
    args: { guideId: idValue },
    risk: 0,
    flags: "",
    result: "assist.result.guide-explanation.v1",
  },
  recommendGuide: {
    area: "guides",
    args: { topic: textQuery },
    risk: 0,
    flags: "P",
    result: "assist.result.guide-list.v1",
  },
  openGuide: { area: "guides", args: { guideId: idValue }, risk: 0, flags: "P" },
  openShortcutPanel: { area: "shortcuts", args: {}, risk: 0, flags: "P" },
  closeShortcutPanel: { area: "shortcuts", args: {}, risk: 0, flags: "P" },
  searchShortcuts: {
    area: "shortcuts",
    args: { query: textQuery.optional() },
    risk: 0,
    flags: "P",
    result: "assist.result.shortcut-list.v1",
  },
  explainShortcut: {
    area: "shortcuts",
    args: { shortcutId: z.enum(SHORTCUT_IDS) },
    risk: 0,
    flags: "P",
    result: "assist.result.shortcut-summary.v1",
  },
  activateShortcut: {
    area: "shortcuts",
    args: { shortcutId: z.enum(SHORTCUT_IDS) },
    risk: 0,
    flags: "P",
  },

  getCurrentShareability: {
    area: "shares",
    args: {},
    risk: 0,
    flags: "PO",
    result: "assist.result.shareability.v1",
  },
  explainShareLinks: {
    area: "shares",
    args: {},
    risk: 0,
    flags: "P",
    privacy: "public",
    result: "assist.result.share-explanation.v1",
  },
  listShareLinks: {
    area: "shares",
    args: {},
    risk: 0,
    flags: "P",
    privacy: "account-sensitive",
    result: "assist.result.share-list.v1",
  },
  getShareLinkStatus: {
    area: "shares",
    args: { shareLinkAlias },
    risk: 0,
    flags: "AW",
    result: "assist.result.share-summary.v1",
  },
  createLocalShareLink: {
    area: "shares",
    args: { itemAlias: item, includeHistory: z.boolean(), includeDesign: z.boolean() },
    risk: 1,
    flags: "PON",
    result: "assist.result.created-share.v1",
  },
  createShortShareLink: {
    area: "shares",
    args: { itemAlias: item, includeHistory: z.boolean(), includeDesign: z.boolean() },
    risk: 2,
    confirm: "always",
    flags: "PAWOX",
    result: "assist.result.created-share.v1",
  },
  copyShareLink: {
    area: "shares",
    args: {
      target: z.enum(["current-local", "current-short", "owned-link"]),
      shareLinkAlias: shareLinkAlias.optional(),
    },
    risk: 1,
    flags: "PWN",
    check: (args, ctx) => {
      if ((args.target === "owned-link") !== (args.shareLinkAlias !== undefined)) {
        ctx.addIssue({ code: "custom", message: "owned-link needs exactly a shareLinkAlias" });
      }
    },
  },
  pauseShareLink: {
    area: "shares",
    args: { shareLinkAlias },
    risk: 2,
    confirm: "always",
    flags: "AWX",
  },
  enableShareLink: {
    area: "shares",
    args: { shareLinkAlias },
    risk: 2,
    confirm: "always",
    flags: "AWX",
  },
  revokeShareLink: {
    area: "shares",
    args: { shareLinkAlias },
    risk: 3,
    confirm: "always",
    flags: "AWX",
  },

  getLiveRoomStatus: {
    area: "live",
    args: {},
    risk: 0,
    flags: "P",
    result: "assist.result.live-status.v1",
  },
  openLiveRoomSetup: { area: "live", args: {}, risk: 0, flags: "P", privacy: "public" },
  createLiveRoom: {
    area: "live",
    args: { mode: z.enum(["single", "multi"]) },
    risk: 2,
    confirm: "always",
    flags: "PX",
  },
  joinLiveRoom: {
    area: "live",
    args: { roomCode: liveRoomCode },
    risk: 2,
    confirm: "always",
    flags: "PX",
  },
  leaveLiveRoom: { area: "live", args: {}, risk: 1, flags: "P" },
  closeLiveRoom: { area: "live", args: {}, risk: 3, confirm: "always", flags: "PHX" },
  copyLiveRoomCode: { area: "live", args: {}, risk: 1, flags: "PHN" },
  sendLiveChatMessage: {
    area: "live",
    args: { text: plainText(1, 280) },
    risk: 2,
    confirm: "always",
    flags: "PX",
  },
  startLiveConfiguredSpin: {
    area: "live",
    args: {},
    risk: 2,
    confirm: "always",
    flags: "PHIDX",
  },
} satisfies Record<string, Row>;

export type ActionType = keyof typeof TABLE;
export const ACTION_TYPES = Object.keys(TABLE) as ActionType[];

export interface StepPolicy {
  readonly type: ActionType;
  readonly area: Area;
  readonly risk: 0 | 1 | 2 | 3;
  readonly confirmation: Confirmation;
  readonly mutates: boolean;
  readonly undoable: boolean;
  readonly parser: boolean;
  readonly models: boolean;
  readonly currentObject: boolean;
  readonly draw: boolean;
  readonly explicitIntent: boolean;
  readonly externallyVisible: boolean;
  readonly auth: boolean;
  readonly ownership: boolean;
  readonly hostRole: boolean;
  readonly routes: "any" | readonly string[];
  readonly controller: string;
  readonly resultSchemaId: string;
  readonly privacy: Privacy;
  readonly argsSchema: z.ZodType<Record<string, unknown>>;
}

const CONTROLLERS: Record<Area, string> = {
  navigation: "trusted-navigation",
  wheel: "wheel-controller",
  slots: "trusted-slot-roll",
  sheets: "spin-sheet-library",
  teams: "teams-store",
  templates: "template-gallery",
  library: "saved-item-library",
  profile: "profile-settings",
  guides: "trusted-guide-index",
  shortcuts: "trusted-shortcut-panel",
  shares: "trusted-share-links",
  live: "trusted-live-rooms",
  session: "assist-execution-engine",
};

function policyOf(type: ActionType, row: Row): StepPolicy {
  const has = (flag: string) => row.flags.includes(flag);
  let schema: z.ZodType<Record<string, unknown>> = z.strictObject(row.args);
  if (row.check) schema = schema.superRefine(row.check);
  const draw = has("D");
  return {
    type,
    area: row.area,
    risk: row.risk,
    confirmation: row.confirm ?? "never",
    mutates: row.risk > 0 && !has("N"),
    undoable: has("U"),
    parser: has("P"),
    models: !has("M"),
    currentObject: has("O"),
    draw,
    explicitIntent: draw || has("I"),
    externallyVisible: has("X"),
    auth: has("A"),
    ownership: has("W"),
    hostRole: has("H"),
    routes: row.routes ?? "any",
    controller: row.controller ?? CONTROLLERS[row.area],
    resultSchemaId: row.result ?? "assist.result.none.v1",
    privacy:
      row.privacy ??
      (row.area === "navigation"
        ? "public"
        : row.area === "live"
          ? "live-sensitive"
          : "local-sensitive"),
    argsSchema: schema,
  };
}

const POLICIES = new Map<ActionType, StepPolicy>(
  ACTION_TYPES.map((type) => [type, policyOf(type, TABLE[type] as Row)]),
);

export function stepPolicy(type: ActionType): StepPolicy {
  return POLICIES.get(type) as StepPolicy;
}

export function isActionType(value: unknown): value is ActionType {
  return typeof value === "string" && POLICIES.has(value as ActionType);
}

/** The draw steps: each runs the tool's own trusted draw. */
export const DRAW_TYPES: readonly ActionType[] = ACTION_TYPES.filter((t) => stepPolicy(t).draw);
