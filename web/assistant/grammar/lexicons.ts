// Fuller phrasings for the languages with hand-written lexicons. Each pattern maps a typed
// request to the English sentence the grammar reads; "{x}" is the payload (names or a title),
// kept exactly as typed. Patterns are tried longest first.
import type { QuilloLocale } from "../locales";
import { once, perKey } from "../once";
import { LEXICON_WORDS, wordPatterns, type Pattern } from "./lexiconWords";

const LEXICONS: Partial<Record<QuilloLocale, readonly Pattern[]>> = {
  "es-ES": [
    ["añade {x} a la ruleta", "add {x} to the wheel"],
    ["añade {x} a los equipos", "add {x} to the roster"],
    ["añade {x}", "add {x}"],
    ["añadir {x}", "add {x}"],
    ["agrega {x}", "add {x}"],
    ["anade {x}", "add {x}"],
    ["quita a {x}", "remove {x}"],
    ["quita {x}", "remove {x}"],
    ["elimina a {x}", "remove {x}"],
    ["elimina {x}", "remove {x}"],
    ["borra {x}", "remove {x}"],
    ["gira la ruleta", "spin the wheel"],
    ["gira", "spin the wheel"],
    ["girar", "spin the wheel"],
    ["haz girar la ruleta", "spin the wheel"],
    ["crea una ruleta llamada {x}", "create a wheel called {x}"],
    ["crea una ruleta", "create a wheel"],
    ["renombra la ruleta a {x}", "rename the wheel to {x}"],
    ["cambia el nombre de la ruleta a {x}", "rename the wheel to {x}"],
    ["{x} ganadores", "set winner count to {x}"],
    ["mezcla las entradas", "shuffle the entries"],
    ["ordena las entradas", "sort the entries"],
    ["vacía la ruleta", "clear the wheel"],
    ["vacia la ruleta", "clear the wheel"],
    ["haz {x} equipos", "make {x} teams"],
    ["divide en {x} equipos", "put them into {x} teams"],
    ["tira de la palanca", "pull the lever"],
    ["abre los equipos", "open teams"],
    ["abre las tragaperras", "open slots"],
    ["abre las hojas", "open spin sheets"],
  ],
  "fr-FR": [
    ["ajoute {x} à la roue", "add {x} to the wheel"],
    ["ajoute {x} aux équipes", "add {x} to the roster"],
    ["ajoute {x}", "add {x}"],
    ["ajouter {x}", "add {x}"],
    ["retire {x}", "remove {x}"],
    ["enlève {x}", "remove {x}"],
    ["supprime {x}", "remove {x}"],
    ["fais tourner la roue", "spin the wheel"],
    ["tourne la roue", "spin the wheel"],
    ["lance la roue", "spin the wheel"],
    ["crée une roue appelée {x}", "create a wheel called {x}"],
    ["cree une roue appelee {x}", "create a wheel called {x}"],
    ["crée une roue", "create a wheel"],
    ["renomme la roue en {x}", "rename the wheel to {x}"],
    ["{x} gagnants", "set winner count to {x}"],
    ["mélange les entrées", "shuffle the entries"],
    ["trie les entrées", "sort the entries"],
    ["vide la roue", "clear the wheel"],
    ["fais {x} équipes", "make {x} teams"],
    ["ouvre les équipes", "open teams"],
  ],
  "de-DE": [
    ["füge {x} zum rad hinzu", "add {x} to the wheel"],
    ["füge {x} hinzu", "add {x}"],
    ["fuge {x} hinzu", "add {x}"],
    ["entferne {x}", "remove {x}"],
    ["lösche {x}", "remove {x}"],
    ["dreh das glücksrad", "spin the wheel"],
    ["dreh das rad", "spin the wheel"],
    ["drehen", "spin the wheel"],
    ["drehe das rad", "spin the wheel"],
    ["erstelle ein rad namens {x}", "create a wheel called {x}"],
    ["erstelle ein rad", "create a wheel"],
    ["benenne das rad in {x} um", "rename the wheel to {x}"],
    ["{x} gewinner", "set winner count to {x}"],
    ["mische die einträge", "shuffle the entries"],
    ["sortiere die einträge", "sort the entries"],
    ["leere das rad", "clear the wheel"],
    ["bilde {x} teams", "make {x} teams"],
    ["öffne die teams", "open teams"],
  ],
  "it-IT": [
    ["aggiungi {x} alla ruota", "add {x} to the wheel"],
    ["aggiungi {x}", "add {x}"],
    ["rimuovi {x}", "remove {x}"],
    ["togli {x}", "remove {x}"],
    ["elimina {x}", "remove {x}"],
    ["gira la ruota", "spin the wheel"],
    ["fai girare la ruota", "spin the wheel"],
    ["crea una ruota chiamata {x}", "create a wheel called {x}"],
    ["crea una ruota", "create a wheel"],
    ["rinomina la ruota in {x}", "rename the wheel to {x}"],
    ["{x} vincitori", "set winner count to {x}"],
    ["mescola le voci", "shuffle the entries"],
    ["ordina le voci", "sort the entries"],
    ["svuota la ruota", "clear the wheel"],
    ["fai {x} squadre", "make {x} teams"],
    ["apri le squadre", "open teams"],
  ],
  "zh-CN": [
    ["把{x}添加到转盘", "add {x} to the wheel"],
    ["添加{x}", "add {x}"],
    ["加上{x}", "add {x}"],
    ["删除{x}", "remove {x}"],
    ["移除{x}", "remove {x}"],
    ["转一下", "spin the wheel"],
    ["转转盘", "spin the wheel"],
    ["旋转转盘", "spin the wheel"],
    ["创建一个叫{x}的转盘", "create a wheel called {x}"],
    ["分成{x}队", "put them into {x} teams"],
    ["打乱条目", "shuffle the entries"],
    ["清空转盘", "clear the wheel"],
  ],
  "ja-JP": [
    ["{x}をホイールに追加して", "add {x} to the wheel"],
    ["{x}を追加して", "add {x}"],
    ["{x}を追加", "add {x}"],
    ["{x}を削除して", "remove {x}"],
    ["{x}を削除", "remove {x}"],
    ["回して", "spin the wheel"],
    ["ホイールを回す", "spin the wheel"],
    ["{x}という名前のホイールを作成", "create a wheel called {x}"],
    ["{x}チームに分けて", "put them into {x} teams"],
    ["エントリーをシャッフル", "shuffle the entries"],
    ["ホイールを空にして", "clear the wheel"],
  ],
  "ko-KR": [
    ["{x} 휠에 추가해", "add {x} to the wheel"],
    ["{x} 추가해", "add {x}"],
    ["{x} 추가", "add {x}"],
    ["{x} 삭제해", "remove {x}"],
    ["{x} 삭제", "remove {x}"],
    ["돌려", "spin the wheel"],
    ["휠을 돌려", "spin the wheel"],
    ["{x}라는 휠 만들어", "create a wheel called {x}"],
    ["{x}팀으로 나눠", "put them into {x} teams"],
    ["항목 섞어", "shuffle the entries"],
    ["휠 비워", "clear the wheel"],
  ],
};

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

// Between two letters of a script written with spaces a space must be there, so a phrase is never
// found inside a longer word ("setz" in "Setze"); next to a payload or a spaceless script it may
// be missing ("把{x}添加到转盘").
const SPACELESS = /[\u3040-\u30ff\u3400-\u9fff\uac00-\ud7af\u0e00-\u0e7f]/u;
function spaced(part: string): string {
  return part.replace(/ /g, (_m, at: number) => {
    const before = part[at - 1];
    const after = part[at + 1];
    const loose =
      (before === undefined && after === undefined) ||
      (before !== undefined && SPACELESS.test(before)) ||
      (after !== undefined && SPACELESS.test(after));
    return loose ? "\\s*" : "\\s+";
  });
}

const literal = (pattern: string) => pattern.replace(/\{[xy]\}/g, "").length;

interface LexiconPattern {
  /** Anchored source, without flags: the pattern alone, or one alternative of a chunk. */
  readonly source: string;
  readonly english: string;
  readonly slots: readonly string[];
}

interface LexiconChunk {
  /** Its patterns in order, each as a capturing group around its own slots. */
  readonly regex: () => RegExp;
  readonly first: number;
  /** The group number of each pattern's outer group. */
  readonly groups: readonly number[];
}

interface CompiledLexicon {
  readonly patterns: readonly LexiconPattern[];
  readonly chunks: readonly LexiconChunk[];
  /** One pattern alone, for the patterns after one whose payload came out empty. */
  readonly single: (index: number) => RegExp;
}

// Case-insensitive Unicode patterns are costly for the browser to compile (twice: once on first
// use, again when it optimises them), so a language's patterns are read in chunks of this many.
// A chunk is compiled only when a text reaches it, and the warm-up compiles one per idle period.
const CHUNK = 40;
const FLAGS = "iu";

// Each language's table is built the first time a request in that language arrives.
const compiledLexicon = perKey((locale: QuilloLocale): CompiledLexicon | null => {
  const words = LEXICON_WORDS[locale];
  const lexicon = LEXICONS[locale];
  if (!lexicon && !words) return null;
  const seen = new Set<string>();
  const patterns = [...(lexicon ?? []), ...(words ? wordPatterns(words) : [])]
    .filter(([pattern]) => !seen.has(pattern) && Boolean(seen.add(pattern)))
    // Longest fixed wording first: a whole phrase beats a verb with a payload.
    .sort((a, b) => literal(b[0]) - literal(a[0]))
    .map(([pattern, english]): LexiconPattern => {
      const slots = [...pattern.matchAll(/\{([xy])\}/g)].map((m) => m[1]!);
      const body = pattern
        .split(/\{[xy]\}/)
        .map((part) => spaced(escape(part)))
        .join("(.+?)");
      return { source: `^${body}[\\s.!?。！？]*$`, english, slots };
    });
  const chunks: LexiconChunk[] = [];
  for (let first = 0; first < patterns.length; first += CHUNK) {
    const part = patterns.slice(first, first + CHUNK);
    const groups: number[] = [];
    let group = 1;
    for (const p of part) {
      groups.push(group);
      group += 1 + p.slots.length;
    }
    // Anchored alternatives in order: the first that matches is the one the patterns tried
    // one by one would find, with the same captures.
    const source = part.map((p) => `(${p.source})`).join("|");
    chunks.push({ regex: once(() => new RegExp(source, FLAGS)), first, groups });
  }
  return {
    patterns,
    chunks,
    single: perKey((index: number) => new RegExp(patterns[index]!.source, FLAGS)),
  };
});

/** The first pattern at or after `from` that matches, with its slot captures. */
function firstMatch(
  lexicon: CompiledLexicon,
  t: string,
  from: number,
): { index: number; captures: (string | undefined)[] } | null {
  for (const chunk of lexicon.chunks) {
    if (chunk.first + chunk.groups.length <= from) continue;
    if (chunk.first >= from) {
      const m = chunk.regex().exec(t);
      if (!m) continue;
      const k = chunk.groups.findIndex((g) => m[g] !== undefined);
      const index = chunk.first + k;
      const g = chunk.groups[k]!;
      return { index, captures: m.slice(g + 1, g + 1 + lexicon.patterns[index]!.slots.length) };
    }
    // Within a chunk after an empty payload: the rest of it one pattern at a time.
    for (let index = from; index < chunk.first + chunk.groups.length; index++) {
      const m = lexicon.single(index).exec(t);
      if (m) return { index, captures: m.slice(1) };
    }
  }
  return null;
}

// Object particles and connectors that follow names in Japanese and Korean lists.
const LIST_JOINERS: Partial<Record<QuilloLocale, RegExp>> = {
  "ja-JP": /\s*(?:と|、)\s*/g,
  "ko-KR": /\s*(?:와|과|하고|랑|이랑|,)\s*/g,
  "zh-CN": /\s*(?:和|跟|与|、|，)\s*/g,
};

const LIST_WORD =
  /^(?:las |les |die |le |i |gli )?(?:entradas|nombres|entrées|entrees|noms|einträge|eintrage|namen|voci|nomi)\s*:?\s+/iu;

/** One language's lexicon as warm-up steps: each compiles and optimises one chunk. */
export function lexiconWarmUp(locale: QuilloLocale): (() => void)[] {
  const lexicon = compiledLexicon(locale);
  if (!lexicon) return [];
  // Two reads: the browser compiles a pattern on its first use and optimises it on the next.
  return lexicon.chunks.map((chunk) => () => {
    chunk.regex().test("");
    chunk.regex().test("");
  });
}

/** The English sentence for a request in a language with a full lexicon, or null. */
export function lexiconRewrite(text: string, locale: QuilloLocale): string | null {
  const lexicon = compiledLexicon(locale);
  if (!lexicon) return null;
  const t = text.trim();
  const joiner = LIST_JOINERS[locale];
  for (
    let found = firstMatch(lexicon, t, 0);
    found;
    found = firstMatch(lexicon, t, found.index + 1)
  ) {
    const { english, slots } = lexicon.patterns[found.index]!;
    const values: Record<string, string> = {};
    let empty = false;
    slots.forEach((slot, i) => {
      // "añadir entradas Ana y Luis": the list word is not a name; particles end a payload.
      let payload = (found!.captures[i] ?? "")
        .trim()
        .replace(/[をを을를]$/u, "")
        .trim();
      payload = payload.replace(LIST_WORD, "").trim();
      // Spanish marks a person with "a" ("añade a Lucía y a Mateo"): not part of the name.
      if (locale === "es-ES") payload = payload.replace(/(^|,\s*|\s+y\s+)a\s+(?=\p{Lu})/gu, "$1");
      if (joiner) payload = payload.replace(joiner, ", ");
      if (!payload) empty = true;
      values[slot] = payload;
    });
    if (empty) continue;
    return english.replace("{x}", values.x ?? "").replace("{y}", values.y ?? "");
  }
  return null;
}

/** Every language's patterns with their English sentences. */
export function allLexiconPatterns(): Pattern[] {
  return [...new Set([...Object.keys(LEXICONS), ...Object.keys(LEXICON_WORDS)])].flatMap((id) => {
    const words = LEXICON_WORDS[id as QuilloLocale];
    return [...(LEXICONS[id as QuilloLocale] ?? []), ...(words ? wordPatterns(words) : [])];
  });
}

/** The words of a language's patterns, for typo correction to leave alone. */
export function lexiconTexts(locale: QuilloLocale): string[] {
  const words = LEXICON_WORDS[locale];
  return [...(LEXICONS[locale] ?? []), ...(words ? wordPatterns(words) : [])].map(([pattern]) =>
    pattern.replace(/\{[xyt]\}/g, " "),
  );
}
