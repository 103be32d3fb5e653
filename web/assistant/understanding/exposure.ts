// The step types a model is offered for one request: narrowed from the capability registry by
// the tools the request names, the draws it asks for and the verbs it uses, so a model never
// even sees a step nobody asked for.
import { ACTION_TYPES, type ActionType, type Area } from "../plan/steps";
import { capability } from "../plan/registry";
import type { Tier } from "../plan/snapshot";
import {
  analyseRequest,
  asksForDraw,
  type AnalysisStep,
  type DrawType,
  type ToolId,
} from "./analysis";
import { fold } from "./text";

const AREA_OF_TOOL: Record<ToolId, Area> = {
  wheel: "wheel",
  slots: "slots",
  sheets: "sheets",
  teams: "teams",
  templates: "templates",
  library: "library",
  guides: "guides",
  shortcuts: "shortcuts",
  shares: "shares",
  live: "live",
  profile: "profile",
};
const TOOL_OF_AREA = Object.fromEntries(
  Object.entries(AREA_OF_TOOL).map(([t, a]) => [a, t]),
) as Partial<Record<Area, ToolId>>;

const DRAW_TOOL_AREAS: readonly Area[] = ["wheel", "slots", "sheets", "teams"];
const SIDE_AREAS: readonly Area[] = [
  "templates",
  "library",
  "profile",
  "guides",
  "shortcuts",
  "shares",
  "live",
];

// Verb families by name prefix, in English and the other fully covered languages (folded).
const FAMILIES: [prefix: RegExp, words: RegExp][] = [
  [
    /^(?:create|new)/,
    /\b(?:create|make|new|build|start|set up|host|crear|crea|nuevo|creer|nouveau|erstell\w*|neu\w*|creare|nuovo)\b|创建|新建|作成|만들/,
  ],
  [/^use/, /\b(?:use|apply|usar|utiliser|verwende\w*|nutze\w*|usa)\b|使用|使う|사용/],
  [/^open/, /\b(?:open|show|view|go to|abre|abrir|ouvre|ouvrir|offne\w*|apri)\b|打开|開いて|열어/],
  [/^close/, /\b(?:close|end|hide|cerrar|cierra|fermer|ferme|schliess\w*|chiudi)\b|关闭|閉じ|닫아/],
  [
    /^rename/,
    /\b(?:rename|call|retitle|renombra\w*|renomme\w*|umbenenn\w*|rinomina)\b|重命名|名前を変|이름/,
  ],
  [
    /^(?:remove|delete)/,
    /\b(?:remove|delete|take off|get rid|drop|wipe|bin|clear|quita\w*|elimina\w*|borra\w*|supprime\w*|retire\w*|entfern\w*|losch\w*|rimuovi|cancella)\b|删除|移除|削除|삭제/,
  ],
  [/^duplicate/, /\b(?:duplicate|copy of|clone|duplica\w*|dupliqu\w*|duplizier\w*)\b/],
  [/^pause/, /\b(?:pause|suspend|pausa\w*|pausier\w*)\b/],
  [/^enable/, /\b(?:enable|turn on|reactivate|resume|activa\w*|aktivier\w*|abilita)\b/],
  [/^revoke/, /\b(?:revoke|disable|kill|revoca\w*|widerruf\w*)\b/],
  [/^join/, /\b(?:join|enter|unirse|unete|rejoindre|beitreten|entra)\b|加入|参加|참가/],
  [/^leave/, /\b(?:leave|exit|quit|salir|quitter|verlassen|esci)\b|离开|退出|나가/],
  [/^send/, /\b(?:send|post|say|tell the chat|enviar|envia|envoyer|senden|invia)\b|发送|送信|보내/],
  [/^copy/, /\b(?:copy|copiar|copier|kopier\w*|copia)\b|复制|コピー|복사/],
  [/^(?:activate|run)/, /\b(?:activate|run|launch|trigger|ejecuta\w*|lance\w*|starte\w*|avvia)\b/],
  [/^sign/, /\b(?:sign|log)\s*(?:me\s*)?(?:out|off|in)\b|cerrar sesion|deconnecte|abmelden|esci/],
  [
    /^(?:update|set|change)/,
    /\b(?:update|set|change|switch|make|turn|edit|cambia\w*|modifi\w*|andere\w*|stelle?|imposta)\b|设置|更改|変更|설정/,
  ],
  [
    /^get/,
    /\b(?:get|show|what|how|list|check|tell me|status|who am i|summary|cuantos|combien|wie viele|quanti)\b/,
  ],
  [
    /^(?:replace|overwrite)/,
    /\b(?:replace|overwrite|swap|reemplaza\w*|remplace\w*|ersetz\w*|sostituisci)\b/,
  ],
  [/^import/, /\b(?:import|load from|bring in|importa\w*|importe\w*|importier\w*)\b/],
  [
    /^(?:list|search|find|recommend|explain)/,
    /\b(?:list|search|find|show|recommend|explain|what|which|how|look for|busca\w*|cherche\w*|such\w*|cerca)\b/,
  ],
];

const SPECIAL: Partial<Record<ActionType, RegExp>> = {
  removeDuplicateWheelEntries: /\b(?:duplicates?|dupes?|dedupe|remove|delete)\b/,
  setEntryWeight:
    /\b(?:chance|chances|odds|weight|weights|twice|double|triple|more often|likely|times as)\b/,
  setWinnerCount: /\b(?:winners?|pick|picks|choose|select)\b/,
  setReplacementMode:
    /\b(?:repeat|repeats|replacement|duplicates?|again|twice|win once|keep the winners)\b/,
  updateWheelSettings:
    /\b(?:sound|mute|unmute|duration|seconds?|slower|faster|weighted|weights|palette|colou?rs|wrap|row height|remove winners|raffle|quieter|louder|speed)\b/,
  updateProfileDisplayName: /\b(?:name|display name|called)\b/,
  openAccountDeletionFlow: /\bdelete\b.*\baccount\b/,
};

function verbMatches(type: ActionType, text: string): boolean {
  const t = fold(text);
  const special = SPECIAL[type];
  if (special) return special.test(t);
  const family = FAMILIES.find(([prefix]) => prefix.test(type));
  return family ? family[1].test(t) : false;
}

const TOOL_NOUN: Partial<Record<ToolId, RegExp>> = {
  wheel: /\b(?:wheel|spin)\b/,
  slots: /\b(?:slots?|reels?)\b/,
  sheets: /\b(?:sheets?|rows?)\b/,
  teams: /\bteams?\b/,
};

function drawAsked(type: ActionType, steps: readonly AnalysisStep[], area: Area): boolean {
  const tool = TOOL_OF_AREA[area];
  return steps.some((step) => {
    if (step.tool !== null && step.tool !== tool) return false;
    if (asksForDraw(step.text, type as DrawType)) return true;
    // "the teams" in a Teams step counts as asking for that tool's draw.
    const noun = tool ? TOOL_NOUN[tool] : undefined;
    return step.tool === tool && noun !== undefined && noun.test(fold(step.text)) && step.asksDraw;
  });
}

/** The action types offered to a model tier for this request. */
export function exposedActionTypes(text: string, tier: Tier): ActionType[] {
  const analysis = analyseRequest(text);
  const named = analysis.tools.map((t) => AREA_OF_TOOL[t]);
  const steps = analysis.steps;
  const anyStep = (type: ActionType, area?: Area) =>
    steps.some(
      (s) =>
        (area === undefined || s.tool === null || AREA_OF_TOOL[s.tool] === area) &&
        verbMatches(type, s.text),
    );
  const out: ActionType[] = [];
  for (const type of ACTION_TYPES) {
    const d = capability(type);
    const offered =
      tier === "deterministic-parser"
        ? d.deterministicParserExposed
        : tier === "local-specialist"
          ? d.localSpecialistExposed
          : d.gemmaExposed;
    if (!offered) continue;
    if (d.area === "navigation") {
      out.push(type);
      continue;
    }
    if (analysis.navigationOnly) {
      const readOnlyArea = ["guides", "shortcuts", "shares", "live"].includes(d.area);
      if (
        ((readOnlyArea && !d.mutates && named.includes(d.area)) ||
          type === "openAccountSettings") &&
        anyStep(type)
      ) {
        out.push(type);
      }
      continue;
    }
    if (d.area === "session") {
      out.push(type);
      continue;
    }
    if (named.length > 0) {
      if (!named.includes(d.area)) continue;
    } else {
      if (!DRAW_TOOL_AREAS.includes(d.area)) continue;
      if (d.externallyVisible) continue;
      if (d.confirmation === "always" && !anyStep(type)) continue;
    }
    if (d.randomExecution) {
      if (drawAsked(type, steps, d.area)) out.push(type);
      continue;
    }
    if (d.requiresExplicitExecutionIntent) {
      if (anyStep(type, d.area)) out.push(type);
      continue;
    }
    if (!d.mutates) {
      if (d.area !== "profile" || anyStep(type)) out.push(type);
      continue;
    }
    if (SIDE_AREAS.includes(d.area) || d.externallyVisible || d.confirmation === "always") {
      if (anyStep(type)) out.push(type);
      continue;
    }
    out.push(type);
  }
  return out;
}
