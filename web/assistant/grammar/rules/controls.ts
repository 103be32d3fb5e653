// Session controls, language, stats, scrolling, the shortcuts panel and imports.
import { planStep } from "../../plan/plan";
import { QUILLO_LOCALES, type QuilloLocale } from "../../locales";
import { fold } from "../../understanding/text";
import { clarify, plan } from "../build";
import { PHRASES } from "../phrases";
import { type ControlCommand, type ScrollTarget } from "../results";
import { lower, rx, type Rule } from "./kit";

const CONTROLS: [ControlCommand, RegExp][] = [
  ["stop", /^(?:stop|stop it|stop that|abort|halt|stop now)$/],
  ["cancel", /^(?:cancel|cancel that|cancel it|never ?mind|forget it|forget that)$/],
  [
    "undo",
    /^(?:undo|undo that|undo it|undo the last (?:action|change|thing|step)|undo last (?:action|change))$/,
  ],
  ["close", /^(?:close quillo|close (?:the )?assistant|close (?:the )?chat|close this chat)$/],
  ["minimize", /^(?:minimi[sz]e quillo|minimi[sz]e (?:the )?assistant|minimi[sz]e)$/],
  ["restore", /^(?:restore quillo|reopen quillo|restore (?:the )?assistant)$/],
  ["clearInput", /^(?:clear (?:the )?input|clear (?:the )?current input)$/],
];

export const control: Rule = (t, ctx) => {
  const l = lower(t)
    .replace(/[.!]+$/, "")
    .trim();
  for (const [name, pattern] of CONTROLS)
    if (pattern.test(l)) return { kind: "control", control: name };
  const table = PHRASES[ctx.locale];
  const f = fold(l);
  if (f === fold(table.undo)) return { kind: "control", control: "undo" };
  if (f === fold(table.stop)) return { kind: "control", control: "stop" };
  if (f === fold(table.cancel)) return { kind: "control", control: "cancel" };
  return null;
};

const LANGUAGE_ALIASES: Record<string, QuilloLocale> = {
  "british english": "en-GB",
  english: "en-GB",
  "american english": "en-US",
  mandarin: "zh-CN",
  "simplified chinese": "zh-CN",
  portuguese: "pt-PT",
  brazilian: "pt-BR",
  "brazilian portuguese": "pt-BR",
  norwegian: "nb-NO",
};

/** A language named by id, English name, label or native name. */
export function findLocale(name: string): QuilloLocale | null {
  const f = fold(name)
    .replace(/[.!?]+$/, "")
    .trim();
  if (!f) return null;
  if (LANGUAGE_ALIASES[f]) return LANGUAGE_ALIASES[f]!;
  for (const l of QUILLO_LOCALES) {
    const names = [
      l.id,
      l.label,
      l.nativeName,
      l.label.replace(/\s*\(.*\)$/, ""),
      l.nativeName.replace(/\s*\(.*\)$/, ""),
    ];
    if (names.some((n) => fold(n) === f)) return l.id as QuilloLocale;
  }
  return null;
}

const LANGUAGE = rx(
  "^(?:switch|change|set)\\s+(?:the\\s+)?(?:app\\s+|interface\\s+)?language\\s+(?:to|into)\\s+(.+)$|^(?:speak|use)\\s+(.+?)(?:\\s+please)?$|^(?:switch|change)\\s+to\\s+(.+?)\\s+language$",
);

export const language: Rule = (t) => {
  const m = LANGUAGE.exec(t);
  if (!m) return null;
  const locale = findLocale(m[1] ?? m[2] ?? m[3] ?? "");
  return locale ? { kind: "language", locale } : null;
};

export const stats: Rule = (t) =>
  /^(?:show (?:me )?my (?:stats|statistics|usage)|my stats|stats|usage stats|how many wheels have i saved|how many ai requests (?:do i have|have i got) left|open the stats page|show (?:the )?stats)$/.test(
    lower(t).replace(/[?.!]+$/, ""),
  )
    ? { kind: "stats" }
    : null;

const SCROLLS: [ScrollTarget, RegExp][] = [
  ["up", /^(?:scroll up|go up|scroll to the top|page up)$/],
  ["down", /^(?:scroll down|go down|page down)$/],
  ["templates", /^scroll to (?:the )?templates$/],
  ["tools", /^scroll to (?:the )?tools$/],
  ["guides", /^scroll to (?:the )?guides$/],
  ["savedItems", /^(?:scroll to (?:the |my )?saved items|show (?:my )?saved items)$/],
];

export const scroll: Rule = (t) => {
  const l = lower(t).replace(/[.!]+$/, "");
  for (const [target, pattern] of SCROLLS) if (pattern.test(l)) return { kind: "scroll", target };
  return null;
};

export const ambiguousShuffle: Rule = (t, ctx) =>
  /^shuffle (?:down|up)$/.test(lower(t))
    ? clarify(ctx, "ambiguousShuffle", {
        choices: [
          {
            id: "scroll-down",
            label: "Scroll down",
            labelKey: "quillo.clarify.scrollDown",
            resolution: { kind: "scroll", target: "down" },
          },
        ],
      })
    : null;

export const shortcutsPanel: Rule = (t) => {
  const l = lower(t);
  if (
    /^(?:open|show)\s+(?:the\s+)?shortcuts(?:\s+panel)?$|^abrir atajos$|^ouvrir les raccourcis$|^verknüpfungen öffnen$|^apri le scorciatoie$|^打开快捷方式$|^ショートカットを開いて$|^바로가기 열어$/.test(
      l,
    )
  ) {
    return plan([planStep("openShortcutPanel")]);
  }
  if (
    /^(?:close|hide)\s+(?:the\s+)?shortcuts(?:\s+panel)?$|^cerrar atajos$|^fermer les raccourcis$|^verknüpfungen schließen$|^chiudi le scorciatoie$|^关闭快捷方式$|^ショートカットを閉じて$|^바로가기 닫아$/.test(
      l,
    )
  ) {
    return plan([planStep("closeShortcutPanel")]);
  }
  return null;
};

export const importFile: Rule = (t, ctx) =>
  /\bimport\b.*\b(?:spreadsheet|csv|excel|xlsx|file|workbook)\b|^import$/.test(lower(t))
    ? clarify(ctx, "importFile")
    : null;
