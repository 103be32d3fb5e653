// Fuller phrasings for the languages with hand-written lexicons. Each pattern maps a typed
// request to the English sentence the grammar reads; "{x}" is the payload (names or a title),
// kept exactly as typed. Patterns are tried longest first.
import type { QuilloLocale } from "../locales";
import { perKey } from "../once";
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

const literal = (pattern: string) => pattern.replace(/\{[xy]\}/g, "").length;

interface CompiledLexicon {
  readonly patterns: readonly [RegExp, string, string[]][];
  /** Every pattern in one, for a single pass over texts that match none. */
  readonly any: RegExp;
}

// Each language's patterns are compiled the first time a request in that language arrives.
const compiledLexicon = perKey((locale: QuilloLocale): CompiledLexicon | null => {
  const words = LEXICON_WORDS[locale];
  const lexicon = LEXICONS[locale];
  if (!lexicon && !words) return null;
  const seen = new Set<string>();
  const patterns = [...(lexicon ?? []), ...(words ? wordPatterns(words) : [])]
    .filter(([pattern]) => !seen.has(pattern) && Boolean(seen.add(pattern)))
    // Longest fixed wording first: a whole phrase beats a verb with a payload.
    .sort((a, b) => literal(b[0]) - literal(a[0]))
    .map(([pattern, english]): [RegExp, string, string[]] => {
      const slots = [...pattern.matchAll(/\{([xy])\}/g)].map((m) => m[1]!);
      const source = pattern
        .split(/\{[xy]\}/)
        .map((part) => escape(part).replace(/ /g, "\\s*"))
        .join("(.+?)");
      return [new RegExp(`^${source}[\\s.!?。！？]*$`, "iu"), english, slots];
    });
  return {
    patterns,
    any: new RegExp(patterns.map(([p]) => `(?:${p.source})`).join("|"), "iu"),
  };
});

// Object particles and connectors that follow names in Japanese and Korean lists.
const LIST_JOINERS: Partial<Record<QuilloLocale, RegExp>> = {
  "ja-JP": /\s*(?:と|、)\s*/g,
  "ko-KR": /\s*(?:와|과|하고|랑|이랑|,)\s*/g,
  "zh-CN": /\s*(?:和|跟|与|、|，)\s*/g,
};

const LIST_WORD =
  /^(?:las |les |die |le |i |gli )?(?:entradas|nombres|entrées|entrees|noms|einträge|eintrage|namen|voci|nomi)\s*:?\s+/iu;

/** Compiles one language's lexicon ahead of its first request. */
export function prepareLexicon(locale: QuilloLocale): void {
  compiledLexicon(locale);
}

/** The English sentence for a request in a language with a full lexicon, or null. */
export function lexiconRewrite(text: string, locale: QuilloLocale): string | null {
  const lexicon = compiledLexicon(locale);
  if (!lexicon) return null;
  const t = text.trim();
  // One pass over the union first: most texts match none of the language's patterns.
  if (!lexicon.any.test(t)) return null;
  const joiner = LIST_JOINERS[locale];
  for (const [pattern, english, slots] of lexicon.patterns) {
    const m = pattern.exec(t);
    if (!m) continue;
    const values: Record<string, string> = {};
    let empty = false;
    slots.forEach((slot, i) => {
      // "añadir entradas Ana y Luis": the list word is not a name; particles end a payload.
      let payload = (m[i + 1] ?? "")
        .trim()
        .replace(/[をを을를]$/u, "")
        .trim();
      payload = payload.replace(LIST_WORD, "").trim();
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
