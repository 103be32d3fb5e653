// Typo correction for the languages with full lexicons written in Latin script: a misspelt
// keyword ("spn the wheal") is replaced by the closest one. Names are never touched: correction
// stops at the first word that introduces them.
import type { QuilloLocale } from "../locales";
import { lexiconTexts } from "./lexicons";
import { PHRASES } from "./phrases";

const KEYWORDS: Record<string, readonly string[]> = {
  en: [
    "wheel",
    "slots",
    "sheet",
    "teams",
    "templates",
    "library",
    "guides",
    "spin",
    "roll",
    "draw",
    "generate",
    "allocate",
    "shuffle",
    "split",
    "add",
    "remove",
    "delete",
    "clear",
    "create",
    "make",
    "rename",
    "open",
    "undo",
    "stop",
    "entries",
    "names",
    "winners",
    "replacement",
    "column",
    "columns",
    "rows",
    "roster",
    "allocation",
    "reels",
    "winner",
    "entry",
    "duplicates",
    "cancel",
    "settings",
    "palette",
    "duration",
    "teams",
    "template",
    "shortcuts",
    "sort",
  ],
  es: [
    "ruleta",
    "girar",
    "gira",
    "añadir",
    "añade",
    "quitar",
    "quita",
    "equipos",
    "hoja",
    "entradas",
    "ganadores",
    "deshacer",
    "parar",
    "crear",
    "abrir",
    "abre",
    "sortear",
    "filas",
    "columna",
  ],
  fr: [
    "roue",
    "tourner",
    "tourne",
    "ajouter",
    "ajoute",
    "retirer",
    "retire",
    "équipes",
    "feuille",
    "entrées",
    "gagnants",
    "annuler",
    "créer",
    "ouvrir",
    "ouvre",
    "tirer",
    "lignes",
    "colonne",
  ],
  de: [
    "glücksrad",
    "drehen",
    "dreh",
    "hinzufügen",
    "entfernen",
    "teams",
    "tabelle",
    "einträge",
    "gewinner",
    "rückgängig",
    "erstelle",
    "öffne",
    "ziehen",
    "zeilen",
    "spalte",
  ],
  it: [
    "ruota",
    "gira",
    "aggiungi",
    "rimuovi",
    "squadre",
    "foglio",
    "voci",
    "vincitori",
    "annulla",
    "crea",
    "apri",
    "estrai",
    "righe",
    "colonna",
  ],
};
const EXECUTION = new Set([
  "spin",
  "roll",
  "draw",
  "generate",
  "allocate",
  "shuffle",
  "split",
  "girar",
  "gira",
  "tourner",
  "drehen",
  "estrai",
  "sortear",
  "tirer",
  "ziehen",
]);
const PAYLOAD = new Set([
  "called",
  "named",
  "titled",
  "entries",
  "names",
  "add",
  "include",
  "put",
  "with",
  "to",
  "saying",
  "llamada",
  "llamado",
  "nombres",
  "entradas",
  "appelée",
  "appelé",
  "noms",
  "entrées",
  "namens",
  "namen",
  "einträge",
  "chiamata",
  "chiamato",
  "come",
  "nomi",
  "voci",
]);
// Everyday words that are close to a keyword but mean something else.
const PROTECTED = new Set(
  "the and then with this that them they there their from into onto off for you your out all any are can could would should will won win wins rig seed odds one two three four five six seven eight nine ten new old now not please thanks make made more most mode same some set get got let lets list last next also just only over show sign log live link links room code team name spin skin span spun role rule drew draft added sheet sheets shed slot slots roles rolls reel real wheels when what where which who why how yes no ok okay take took give gave keep kept pick picks choose select turn mute use used call put pop wipe drop bin boot toss stick chuck bung quieter louder faster slower longer shorter short shorts share shared history design public local colours colors colour color random each every next back page home about help terms privacy contact time times twice double triple chance chances after before again once spins account profile panel window screen button chat message room rooms copy paste start started end ended done here into onto upon over under above below left right top bottom first second third last fourth fifth sixth half whole other others another mine ours stops stopped draws rolled spinning rolling drawing made makes making adds adding removes removed people players player person lists title titles label labels value values item items option options group groups size sizes count counts number numbers total".split(
    " ",
  ),
);

const localeWordCache = new Map<QuilloLocale, Set<string>>();

/** Every word of the language's phrase table and lexicon: never "corrected" into a keyword. */
function localeWords(locale: QuilloLocale): Set<string> {
  let words = localeWordCache.get(locale);
  if (!words) {
    const texts: string[] = [...lexiconTexts(locale)];
    const collect = (value: unknown): void => {
      if (typeof value === "string") texts.push(value);
      else if (Array.isArray(value)) value.forEach(collect);
      else if (value && typeof value === "object") Object.values(value).forEach(collect);
    };
    collect(PHRASES[locale]);
    words = new Set(texts.flatMap((t) => t.toLowerCase().split(/[^\p{L}]+/u)).filter(Boolean));
    localeWordCache.set(locale, words);
  }
  return words;
}

function languageOf(locale: QuilloLocale): string | null {
  const lang = locale.slice(0, 2);
  return lang in KEYWORDS ? lang : null;
}

/** Damerau–Levenshtein (optimal string alignment) distance, stopping early above `limit`. */
export function editDistance(a: string, b: string, limit = 3): number {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  const rows: number[][] = Array.from({ length: a.length + 1 }, (_, i) => [i]);
  for (let j = 1; j <= b.length; j += 1) rows[0]![j] = j;
  for (let i = 1; i <= a.length; i += 1) {
    let best = Infinity;
    for (let j = 1; j <= b.length; j += 1) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      let d = Math.min(rows[i - 1]![j]! + 1, rows[i]![j - 1]! + 1, rows[i - 1]![j - 1]! + cost);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) {
        d = Math.min(d, rows[i - 2]![j - 2]! + 1);
      }
      rows[i]![j] = d;
      best = Math.min(best, d);
    }
    if (best > limit) return limit + 1;
  }
  return rows[a.length]![b.length]!;
}

const toAscii = (text: string) =>
  text.replace(/[\uff01-\uff5e]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xfee0));

interface Speller {
  readonly keywords: readonly string[];
  readonly known: ReadonlySet<string>;
  /** Corrections already worked out: word → keyword, or null to leave it. */
  readonly seen: Map<string, string | null>;
}

const spellers = new Map<QuilloLocale, Speller>();

/** The language's keywords and known words, built once per language. */
function spellerFor(locale: QuilloLocale, lang: string): Speller {
  let speller = spellers.get(locale);
  if (!speller) {
    const keywords = lang === "en" ? KEYWORDS.en! : [...KEYWORDS[lang]!, ...KEYWORDS.en!];
    speller = {
      keywords,
      known: new Set([...keywords, ...localeWords(locale)]),
      seen: new Map(),
    };
    spellers.set(locale, speller);
  }
  return speller;
}

/** The closest keyword to a word, or null when none is close enough or two tie. */
function closestKeyword(lower: string, keywords: readonly string[]): string | null {
  let best: string | null = null;
  let bestDistance = Infinity;
  let tie = false;
  for (const keyword of keywords) {
    const limit = lower.length <= 5 || EXECUTION.has(keyword) ? 1 : 2;
    const d = editDistance(lower, keyword, limit);
    if (d > limit) continue;
    if (d < bestDistance) {
      best = keyword;
      bestDistance = d;
      tie = false;
    } else if (d === bestDistance && keyword !== best) tie = true;
  }
  return best && !tie ? best : null;
}

/** The text with misspelt keywords corrected; other languages pass through unchanged. */
export function correctTypos(text: string, locale: QuilloLocale): string {
  const lang = languageOf(locale);
  if (!lang) return text;
  const { keywords, known, seen } = spellerFor(locale, lang);
  let stopped = false;
  return toAscii(text).replace(/\p{L}+/gu, (word) => {
    if (stopped) return word;
    const lower = word.toLowerCase();
    if (PAYLOAD.has(lower)) {
      stopped = true;
      return word;
    }
    if (word[0] !== lower[0] || lower.length < 3 || known.has(lower) || PROTECTED.has(lower)) {
      return word;
    }
    let best = seen.get(lower);
    if (best === undefined) {
      best = closestKeyword(lower, keywords);
      if (seen.size >= 4096) seen.clear();
      seen.set(lower, best);
    }
    if (!best) return word;
    if (PAYLOAD.has(best)) stopped = true;
    return best;
  });
}
