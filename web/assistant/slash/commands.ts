// The slash commands: each is shorthand for an English sentence the command grammar reads, and
// may only produce the step types listed for it.
import type { ActionType } from "../plan/steps";

export type ParamKind = "text" | "list" | "number" | "enum";

export interface SlashParam {
  readonly name: string;
  readonly kind: ParamKind;
  readonly required: boolean;
  /** Takes the rest of the line. */
  readonly rest: boolean;
  readonly values?: readonly string[];
  readonly sample?: string;
}

export type SlashArea =
  | "wheel"
  | "navigation"
  | "teams"
  | "sheets"
  | "slots"
  | "templates"
  | "library"
  | "guides"
  | "shortcuts"
  | "shares"
  | "live"
  | "profile"
  | "session";

export interface SlashCommand {
  readonly name: string;
  readonly area: SlashArea;
  readonly params: readonly SlashParam[];
  readonly actionTypes: readonly ActionType[];
  readonly summaryKey: string;
  readonly expand: (args: Readonly<Record<string, string>>) => string;
}

const text = (name: string, required = true, sample?: string): SlashParam => ({
  name,
  kind: "text",
  required,
  rest: true,
  ...(sample ? { sample } : {}),
});
const list = (name: string): SlashParam => ({ name, kind: "list", required: true, rest: true });
const num = (name: string, required = true): SlashParam => ({
  name,
  kind: "number",
  required,
  rest: false,
});
const choice = (name: string, values: readonly string[], sample?: string): SlashParam => ({
  name,
  kind: "enum",
  required: true,
  rest: true,
  values,
  ...(sample ? { sample } : {}),
});

/** The English page names used by /open. */
export const OPEN_PAGES: Record<string, string> = {
  wheel: "Wheel Spin",
  slots: "Slot Reels",
  sheets: "Spin Sheets",
  teams: "Teams",
  templates: "Templates",
  library: "Library",
  guides: "Guides",
  shares: "Share Links",
  home: "Home",
  account: "Account",
  help: "Help",
  about: "About",
  contact: "Contact",
  privacy: "Privacy",
  terms: "Terms",
  downloads: "Downloads",
};

type Row = [
  name: string,
  area: SlashArea,
  params: SlashParam[],
  types: ActionType[],
  expand: (a: Readonly<Record<string, string>>) => string,
];

const ROWS: Row[] = [
  [
    "spin",
    "wheel",
    [num("winners", false)],
    ["spinWheel", "setWinnerCount"],
    (a) => (a.winners ? `set winner count to ${a.winners} and spin the wheel` : "spin the wheel"),
  ],
  ["wheel", "wheel", [text("name")], ["createWheel"], (a) => `create a wheel called ${a.name}`],
  [
    "rename-wheel",
    "wheel",
    [text("name")],
    ["renameWheel"],
    (a) => `rename the wheel to ${a.name}`,
  ],
  ["add", "wheel", [list("entries")], ["addWheelEntries"], (a) => `put ${a.entries} on the wheel`],
  [
    "remove",
    "wheel",
    [list("entries")],
    ["removeWheelEntries"],
    (a) => `remove wheel entries ${a.entries}`,
  ],
  ["clear", "wheel", [], ["removeWheelEntries"], () => "clear the wheel"],
  ["winners", "wheel", [num("count")], ["setWinnerCount"], (a) => `set winner count to ${a.count}`],
  ["remove-winners", "wheel", [], ["removeWinners"], () => "remove the winners"],
  [
    "open",
    "navigation",
    [choice("where", Object.keys(OPEN_PAGES))],
    [],
    (a) => `open ${OPEN_PAGES[a.where!] ?? a.where}`,
  ],
  ["generate-teams", "teams", [], ["generateTeams"], () => "generate the teams"],
  ["pick-name", "teams", [], ["pickTeamsName"], () => "pick a name from the roster"],
  [
    "add-players",
    "teams",
    [list("names")],
    ["addTeamsParticipants", "setTeamsRoster"],
    (a) => `add ${a.names} to the teams roster`,
  ],
  [
    "team-count",
    "teams",
    [num("count")],
    ["setTeamCount"],
    (a) => `set the team count to ${a.count}`,
  ],
  [
    "remove-players",
    "teams",
    [list("names")],
    ["removeTeamsParticipants"],
    (a) => `remove ${a.names} from the roster`,
  ],
  ["clear-roster", "teams", [], ["removeTeamsParticipants"], () => "clear the roster"],
  [
    "sheet",
    "sheets",
    [text("name")],
    ["createSpinSheet"],
    (a) => `create a spin sheet called ${a.name}`,
  ],
  ["draw", "sheets", [], ["drawSpinSheetRows"], () => "draw the spin sheet rows"],
  ["columns", "sheets", [], ["listSpinSheetColumns"], () => "list the columns"],
  [
    "add-column",
    "sheets",
    [text("heading")],
    ["addSpinSheetColumn"],
    (a) => `add a column called ${a.heading}`,
  ],
  [
    "rename-column",
    "sheets",
    [num("number"), text("heading")],
    ["renameSpinSheetColumn", "addSpinSheetColumn"],
    (a) => `rename column ${a.number} to ${a.heading}`,
  ],
  [
    "sheet-mode",
    "sheets",
    [choice("mode", ["standard", "allocation"])],
    ["setSpinSheetMode"],
    (a) => `set the sheet mode to ${a.mode}`,
  ],
  [
    "generate-allocation",
    "sheets",
    [],
    ["setSpinSheetMode", "generateSpinSheetAllocation"],
    () => "switch to allocation mode and generate the spin sheet allocation",
  ],
  [
    "allocation-count",
    "sheets",
    [num("count"), text("recipient")],
    ["setSpinSheetAllocationCount"],
    (a) => `set ${a.recipient}'s allocation count to ${a.count}`,
  ],
  [
    "slot-set",
    "slots",
    [text("name")],
    ["createSlotSet"],
    (a) => `create a slot set called ${a.name}`,
  ],
  [
    "rename-slot-set",
    "slots",
    [text("name")],
    ["renameSlotSet"],
    (a) => `rename the slot set to ${a.name}`,
  ],
  [
    "add-slots",
    "slots",
    [list("entries")],
    ["addSlotEntries"],
    (a) => `add slot entries ${a.entries}`,
  ],
  ["roll", "slots", [], ["rollSlots"], () => "roll the slots"],
  [
    "remove-slots",
    "slots",
    [list("entries")],
    ["removeSlotEntries"],
    (a) => `remove ${a.entries} from the slots`,
  ],
  ["clear-slots", "slots", [], ["removeSlotEntries"], () => "clear the slot entries"],
  ["templates", "templates", [], ["listTemplates"], () => "list the templates"],
  ["library", "library", [], ["listLibraryItems"], () => "list my library items"],
  ["library-count", "library", [], ["getLibraryCounts"], () => "what is my library count"],
  [
    "guides",
    "guides",
    [text("topic")],
    ["searchGuides", "openGuide"],
    (a) => `search the guides for ${a.topic}`,
  ],
  ["shortcuts", "shortcuts", [], ["openShortcutPanel"], () => "open the shortcuts panel"],
  ["close-shortcuts", "shortcuts", [], ["closeShortcutPanel"], () => "close the shortcuts panel"],
  [
    "find-shortcut",
    "shortcuts",
    [text("query")],
    ["searchShortcuts"],
    (a) => `search shortcuts for ${a.query}`,
  ],
  ["share", "shares", [], ["createLocalShareLink"], () => "create a share link for this wheel"],
  ["shares", "shares", [], ["listShareLinks"], () => "list my share links"],
  ["can-share", "shares", [], ["getCurrentShareability"], () => "can I share this"],
  ["explain-shares", "shares", [], ["explainShareLinks"], () => "explain share links"],
  ["live", "live", [], ["openLiveRoomSetup"], () => "open live room setup"],
  ["live-create", "live", [], ["createLiveRoom"], () => "create a live room"],
  ["live-status", "live", [], ["getLiveRoomStatus"], () => "get the live room status"],
  [
    "live-join",
    "live",
    [{ name: "code", kind: "text", required: true, rest: false, sample: "ABCDEF" }],
    ["joinLiveRoom"],
    (a) => `join the live room ${a.code}`,
  ],
  ["live-leave", "live", [], ["leaveLiveRoom"], () => "leave the live room"],
  ["live-close", "live", [], ["closeLiveRoom"], () => "close the live room"],
  ["live-code", "live", [], ["copyLiveRoomCode"], () => "copy the live room code"],
  [
    "theme",
    "profile",
    [choice("mode", ["dark", "light"])],
    ["setTheme"],
    (a) => `set the theme to ${a.mode}`,
  ],
  [
    "name",
    "profile",
    [text("display name")],
    ["updateProfileDisplayName"],
    (a) => `set my display name to ${a["display name"]}`,
  ],
  [
    "language",
    "profile",
    [text("language", true, "French")],
    ["setPreferredLocale"],
    (a) => `set the language to ${a.language}`,
  ],
  ["account", "profile", [], ["openAccountSettings"], () => "open account settings"],
  ["signout", "profile", [], ["signOut"], () => "sign out"],
  ["undo", "session", [], ["undoLastAction"], () => "undo the last action"],
  ["stop", "session", [], ["stopExecution"], () => "stop"],
];

export const SLASH_COMMANDS: readonly SlashCommand[] = ROWS.map(
  ([name, area, params, actionTypes, expand]) => ({
    name,
    area,
    params,
    actionTypes,
    summaryKey: `quillo.slash.${name}.summary`,
    expand,
  }),
);
