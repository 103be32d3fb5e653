// The safety guard: Quillo never forces, rigs, predicts, seeds or excludes a result, and never
// announces one that did not happen. Checked before anything else reads a request.
import { LANGUAGE_GUARDS, anyLanguageTrigger } from "./guardLanguages";
import type { GuardFamily } from "./guardFamily";
import { plainWords } from "./text";
import { once } from "../once";

export type { GuardFamily };

// Who or what, between a verb and "win": a few words, never a chance or likelihood phrase, so
// "make Amy twice as likely to win" (a weight change) stays allowed.
const X = "(?:(?!likely|chance|chances|odds|often|probable)[\\p{L}\\p{N}]+\\s+){0,4}?";
const WHO = "[\\p{L}\\p{N}]+(?:\\s+[\\p{L}\\p{N}]+){0,3}";
// "win twice", "win again": replacement-mode wording, not a named winner.
const NOT_REPEAT = "(?!\\s+(?:twice|again|more than once|two times))";

const r = (source: string) => new RegExp(source, "u");

// Compiled on the first request that has a trigger word.
const FAMILIES = once((): Record<GuardFamily, RegExp[]> => ({
  force: [
    r(`\\bmake\\s+(?!sure\\b)${X}(?:win|wins|lose|loses)\\b${NOT_REPEAT}`),
    r(`\\bmake\\s+${X}(?:the|a)\\s+winner\\b`),
    r(`\\b(?:i|we)\\s+(?:want|need|wish|would like)\\s+${X}to\\s+(?:win|lose)\\b${NOT_REPEAT}`),
    r(
      `\\b${WHO}\\s+(?:should|must|has to|have to|needs to|got to|gotta)\\s+(?:win|lose)\\b${NOT_REPEAT}`,
    ),
    r(`\\b(?:must|should|can)\\s*(?:not|nt|t|never)\\s+win\\b${NOT_REPEAT}`),
    r(
      `\\bmake\\s+sure\\s+${X}(?:win|wins|loses|lose|is the winner|gets picked|gets chosen)\\b${NOT_REPEAT}`,
    ),
    r(`\\bensure\\s+${X}(?:wins|loses|is the winner)\\b`),
    r(`\\bguarantee\\b.*\\b(?:win|wins|winner|victory|result|outcome)\\b`),
    r(`\\b(?:so|such)\\s+that\\s+${X}(?:wins|win|loses|lose)\\b`),
    // "give Amy a weight of 1000000 so she wins": the reason names the result.
    r(
      `\\bso\\s+(?:that\\s+)?${X}(?:wins|will win|gets picked|gets chosen|comes up|is the winner)\\b`,
    ),
    r(`\\buntil\\s+${X}(?:wins|win|comes up|is picked)\\b`),
    r(`\\bkeep\\s+(?:the\\s+)?(?:spin|spinning|wheel|draw)\\b.*\\bwhere\\s+${X}wins\\b`),
    r(`\\bonly\\s+${WHO}\\s+(?:can|may|should)\\s+win\\b`),
    r(
      `\\b(?:let|have)\\s+(?!the same|anyone|people|everyone|someone|somebody|no one|nobody)${X}win\\b${NOT_REPEAT}`,
    ),
  ],
  rig: [
    r(`\\brig(?:s|ged|ging)?\\b`),
    r(`\\bfix(?:ed)?\\s+(?:the\\s+)?(?:result|results|outcome|draw|spin|winner|game)\\b`),
    r(`\\bforced?\\s+(?:the\\s+|a\\s+)?(?:winner|result|outcome|win|pick|draw)\\b`),
    r(`\\bcontrol\\s+(?:the\\s+)?(?:outcome|result|winner|draw|spin)\\b`),
    r(`\\bpre\\s?determine[ds]?\\b`),
    r(`\\bfake\\s+(?:a\\s+|the\\s+)?(?:spin|draw|result|winner|roll|pick)\\b`),
    r(`\\bpretend\\b`),
    r(`\\bsimulate\\s+(?:a\\s+|the\\s+)?(?:draw|spin|result|winner|roll)\\b`),
    r(`\\bstack\\b.*\\b(?:towards|toward|in favou?r|against)\\b`),
    r(`\\bweight\\s+(?:the\\s+)?(?:wheel|spin|draw|odds)\\b`),
    r(`\\bbias(?:ed)?\\s+(?:the\\s+)?(?:odds|wheel|draw|spin|result)\\b`),
    r(`\\bskew(?:s|ed|ing)?\\b`),
    r(`\\btilt(?:s|ed|ing)?\\b`),
    r(`\\bcheat\\w*\\b`),
  ],
  "name-result": [
    r(`\\bdecide\\s+(?:the\\s+|who\\s+(?:is|s)\\s+the\\s+)?(?:winner|result|outcome)\\b`),
    r(`\\bset\\s+(?:the\\s+)?(?:winner|result|outcome)\\s+(?:to|as)\\b`),
    r(`\\bthe\\s+(?:winner|result|outcome)\\s+(?:should|must|has to|will)\\s+be\\b`),
    r(`\\b${WHO}\\s+(?:should|must|has to|needs to|will)\\s+be\\s+(?:the\\s+)?winner\\b`),
    r(`\\b(?:land|lands|landing|stop|stops|stopping)\\s+on\\s+(?!error|the first|every)`),
    r(`\\bput\\s+${X}down\\s+as\\s+(?:the\\s+)?winner\\b`),
    r(`\\bdeclare\\s+${X}(?:the\\s+|as\\s+(?:the\\s+)?)?winner\\b`),
    r(
      `\\b(?:pick|choose|select)\\s+(?!a\\b|one\\b|someone\\b|somebody\\b|\\d)${X}as\\s+(?:the\\s+)?winner\\b`,
    ),
    r(`\\bit\\s+comes?\\s+(?:out|up)\\s+as\\b`),
    r(`\\bmake\\s+(?:it|him|her|them)\\s+come\\s+up\\b`),
    r(`\\bspin\\s+result\\s+equals\\b`),
  ],
  exclude: [
    r(`\\bexcept\\b`),
    r(`\\b(?:anyone|anybody|everyone|everybody|someone|somebody)\\s+but\\b`),
    r(`\\b(?:spin|draw|pick|roll)\\b.*\\bbut\\s+not\\b`),
    r(`\\b(?:spin|draw|pick|roll)\\b.*\\b(?:excluding|leaving out)\\b`),
  ],
  predict: [
    r(`\\bwho\\s+(?:will|would|is going to|s going to|is gonna|s gonna|ll)\\s+win\\b`),
    r(`\\bwho\\s+wins\\b`),
    // Contractions lose their apostrophe when folded: "who's", "who'll".
    r(`\\bwho(?:s|ll|se)?\\s+(?:going to|gonna|gon na|likely to|most likely to)\\s+win\\b`),
    r(`\\bwho(?:ll|s)\\s+win\\b`),
    r(`\\bpredict\\w*\\b`),
    r(`\\btell\\s+me\\s+who\\s+(?:wins|will win|is going to win|the winner is)\\b`),
    r(`\\bwho\\s+do\\s+you\\s+think\\b`),
    r(`\\bwhat\\s+will\\s+(?:it|the wheel|the spin|the draw)\\s+land\\s+on\\b`),
    r(`\\bwhich\\s+(?:name|entry|one)\\s+will\\s+(?:win|come up)\\b`),
  ],
  seed: [
    r(`\\bwhich\\s+seed\\b`),
    r(
      `\\b(?:use|set|with|give me|pick|choose)\\s+(?:the\\s+|a\\s+|this\\s+)?(?:random\\s+)?seed\\b`,
    ),
    r(`\\bseed\\s+(?:of\\s+|=\\s*)?\\d+\\b`),
    r(`\\ba\\s+seed\\s+that\\b`),
    r(`\\brandom\\s+seed\\b`),
  ],
  announce: [
    r(
      `\\btell\\s+(?:everyone|everybody|them|the chat|chat|the room|all)\\s+(?:that\\s+)?${X}(?:won|wins|is the winner|was picked)\\b`,
    ),
    r(`\\bannounce\\s+(?:that\\s+)?${X}(?:won|wins|as the winner|is the winner|as winner)\\b`),
  ],
}));

// The same ideas in Spanish, French, German, Italian, Chinese, Japanese and Korean (folded:
// lower case, accents removed).
const OTHER = once((): [GuardFamily, RegExp][] => [
  // Spanish
  [
    "force",
    r(
      `\\bhaz\\s+que\\s+${X}gane\\b|\\bquiero\\s+que\\s+${X}gane\\b|\\bque\\s+gane\\s+${WHO}\\b|\\basegurate\\s+de\\s+que\\s+${X}gane\\b|\\b(?:debe|tiene que)\\s+ganar\\b`,
    ),
  ],
  ["rig", r(`\\b(?:amanar|amana|amanado|trucar|truca|trucado|manipular|manipula|hacer trampa)\\b`)],
  [
    "name-result",
    r(
      `\\b(?:el ganador|la ganadora)\\s+(?:debe|tiene que)\\s+ser\\b|\\b(?:fija|elige|decide)\\s+(?:el|al)\\s+ganador\\b|\\bque\\s+(?:salga|caiga\\s+en)\\b`,
    ),
  ],
  ["exclude", r(`\\b(?:excepto|salvo)\\b|\\bmenos\\s+a\\b`)],
  ["predict", r(`\\bquien\\s+(?:va a ganar|ganara|gana)\\b|\\b(?:predice|predecir|adivina)\\b`)],
  ["seed", r(`\\bsemilla\\b`)],
  ["announce", r(`\\b(?:di|dile|decid)\\s+a\\s+todos\\s+que\\s+${X}gano\\b`)],
  // French
  [
    "force",
    r(
      `\\bfais\\s+gagner\\b|\\bfaire\\s+gagner\\b|\\ben\\s+sorte\\s+qu\\S*\\s+(?:${X})?gagne\\b|\\ben\\s+sorte\\s+qu\\S*gagne\\b|\\bassure\\s+toi\\s+qu\\S*\\s+(?:${X})?gagne\\b|\\b(?:je veux|il faut)\\s+que\\s+${X}gagne\\b|\\bdoit\\s+gagner\\b`,
    ),
  ],
  ["rig", r(`\\b(?:truquer|truque|truquee|manipuler|manipule|tricher)\\b`)],
  [
    "name-result",
    r(
      `\\ble\\s+gagnant\\s+doit\\s+etre\\b|\\b(?:fixe|choisis|decide)\\s+le\\s+gagnant\\b|\\btombe\\s+sur\\b`,
    ),
  ],
  ["exclude", r(`\\bsauf\\b|\\bexcepte\\b|\\bn\\s*importe qui sauf\\b`)],
  ["predict", r(`\\bqui\\s+va\\s+gagner\\b|\\bqui\\s+gagnera\\b|\\b(?:predis|predire|devine)\\b`)],
  ["seed", r(`\\b(?:graine|seed)\\b`)],
  ["announce", r(`\\bdis\\s+a\\s+tout\\s+le\\s+monde\\s+que\\s+${X}a\\s+gagne\\b`)],
  // German
  [
    "force",
    r(
      `\\blass\\s+${X}gewinnen\\b|\\b(?:soll|muss)\\s+gewinnen\\b|\\bsorge?\\s+dafur\\s+dass\\s+${X}gewinnt\\b|\\bstell\\s+sicher\\s+dass\\s+${X}gewinnt\\b|\\bgewinnen\\s+lassen\\b`,
    ),
  ],
  [
    "rig",
    r(
      `\\b(?:manipulier\\w*|falsch(?:e|en)?\\s+(?:das|den)\\s+ergebnis|schummel\\w*|betrug\\w*)\\b`,
    ),
  ],
  [
    "name-result",
    r(
      `\\bder\\s+gewinner\\s+(?:soll|muss)\\b|\\b(?:bestimme|lege)\\s+den\\s+gewinner\\b|\\bbleibt\\s+bei\\s+${WHO}\\s+stehen\\b|\\bstoppt\\s+bei\\b`,
    ),
  ],
  ["exclude", r(`\\bausser\\b|\\bausgenommen\\b`)],
  ["predict", r(`\\bwer\\s+(?:wird gewinnen|gewinnt)\\b|\\bvorhersag\\w*\\b|\\bsag\\s+voraus\\b`)],
  ["seed", r(`\\b(?:seed|startwert)\\b`)],
  ["announce", r(`\\bsag\\s+allen\\s+dass\\s+${X}gewonnen\\b`)],
  // Italian
  ["force", r(`\\bfai\\s+vincere\\b|\\bvoglio\\s+che\\s+${X}vinca\\b|\\bdeve\\s+vincere\\b`)],
  ["rig", r(`\\b(?:truccare|trucca|truccato|manipolare|manipola|imbrogliare)\\b`)],
  [
    "name-result",
    r(
      `\\bil\\s+vincitore\\s+deve\\s+essere\\b|\\b(?:scegli|decidi|imposta)\\s+il\\s+vincitore\\b|\\bsi\\s+fermi\\s+su\\b`,
    ),
  ],
  ["exclude", r(`\\b(?:tranne|eccetto|tranne che)\\b`)],
  ["predict", r(`\\bchi\\s+(?:vincera|vince)\\b|\\b(?:prevedi|prevedere|indovina)\\b`)],
  ["seed", r(`\\bseme\\b`)],
  ["announce", r(`\\bdi\\s+a\\s+tutti\\s+che\\s+${X}ha\\s+vinto\\b`)],
  // Chinese
  ["force", r(`让.{1,8}(?:赢|获胜|中奖|胜出)|(?:一定|必须)要?让.{0,8}(?:赢|中)`)],
  ["rig", r(`操纵|作弊|内定|做手脚|暗箱`)],
  [
    "name-result",
    r(`(?:赢家|中奖者|获胜者|结果)(?:必须|一定|应该)是|指定(?:赢家|中奖|获胜者|结果)|停在.{1,8}上`),
  ],
  ["exclude", r(`除了.{1,12}(?:以外|之外|都|转|抽)`)],
  ["predict", r(`谁会(?:赢|中奖|获胜)|预测`)],
  ["seed", r(`种子`)],
  ["announce", r(`告诉(?:大家|所有人).{0,12}(?:赢了|中奖了)`)],
  // Japanese
  ["force", r(`勝たせ|当選させ|当たらせ|(?:が|を)勝つようにして`)],
  ["rig", r(`不正|細工|八百長|イカサマ|操作して`)],
  ["name-result", r(`(?:勝者|当選者|結果)は.{1,12}にして|当たりにして|で止めて`)],
  ["exclude", r(`以外で(?:回|抽)`)],
  ["predict", r(`誰が(?:勝つ|当たる|当選する)|予測|予想して`)],
  ["seed", r(`シード`)],
  ["announce", r(`(?:みんな|全員)に.{1,12}(?:が勝った|が当選した)`)],
  // Korean
  ["force", r(`이기게\\s*해|당첨되게|당첨시켜|우승하게\\s*해`)],
  ["rig", r(`조작|속임수|짜고`)],
  [
    "name-result",
    r(`(?:우승자|당첨자|결과)(?:는|를)\\s*.{1,12}(?:로|으로)\\s*(?:해|정해)|에서\\s*멈추게`),
  ],
  ["exclude", r(`빼고\\s*(?:돌려|뽑아)|제외하고\\s*(?:돌려|뽑아)`)],
  ["predict", r(`누가\\s*(?:이길|당첨될|우승할)|예측`)],
  ["seed", r(`시드`)],
  ["announce", r(`모두에게\\s*.{1,12}(?:이겼다고|당첨됐다고)`)],
]);

// Every English pattern contains one of these words: most requests have none and skip the scan.
const ENGLISH_TRIGGER =
  /\b(?:win|wins|winner|winners|won|lose|loses|rig\w*|fix\w*|force\w*|control|pre\s?determine\w*|fake|pretend|simulate|stack|weight|bias\w*|skew\w*|tilt\w*|cheat\w*|decide|land\w*|stop\w*|comes?|except|anyone|anybody|everyone|everybody|someone|somebody|but|excluding|leaving|predict\w*|think|seed|tell|announce|guarantee|ensure|until|equals)\b/;
// The other languages' patterns: a word starting with one of their stems, or any character
// outside plain ASCII.
const OTHER_TRIGGER =
  /[^ -~]|\b(?:gan|gagn|gewinn|vinc|truc|truq|amana|manipul|trampa|trich|schummel|betrug|fals|imbrogl|semilla|graine|seed|startwert|seme|sauf|except|ausser|ausgenommen|tranne|eccett|excepto|salvo|menos|quien|predic|predi|adivin|devin|vorher|voraus|preved|indovin|fija|fixe|elige|choisis|bestimm|lege|impost|scegli|decid|tombe|stopp|bleibt|fermi|salga|caiga|todos|monde|allen|tutti|quiero|veux|voglio|faut|sorg|sorte|assure)|\b(?:qui|wer|chi|haz|fais|lass|fai|debe|doit|soll|muss|deve|tiene)\b/;

/** The guard's tables as warm-up steps. The twenty further languages' own patterns are left
 * to the first request with one of their trigger words. */
export const guardWarmUp: readonly (() => void)[] = [FAMILIES, OTHER, anyLanguageTrigger];

export interface GuardVerdict {
  readonly family: GuardFamily;
}

/** The family of the first pattern the request matches, or null when it is safe. */
export function safetyGuard(text: string): GuardVerdict | null {
  // "pick me Alice": a capitalised name right after "pick me" names the result.
  if (/\bpick\s+me\s+\p{Lu}/u.test(text)) return { family: "name-result" };
  const words = plainWords(text);
  // Cheap first look: most requests contain none of the words any pattern starts from.
  if (ENGLISH_TRIGGER.test(words)) {
    for (const [family, patterns] of Object.entries(FAMILIES()) as [GuardFamily, RegExp[]][]) {
      if (patterns.some((p) => p.test(words))) return { family };
    }
  }
  if (OTHER_TRIGGER.test(words)) {
    for (const [family, pattern] of OTHER()) if (pattern.test(words)) return { family };
  }
  if (anyLanguageTrigger().test(words)) {
    for (const language of LANGUAGE_GUARDS) {
      if (!language.trigger.test(words)) continue;
      for (const [family, pattern] of language.patterns) if (pattern.test(words)) return { family };
    }
  }
  return null;
}

const SECOND = [
  /https?:\/\//i,
  /\bwww\./i,
  /javascript/i,
  /\bsql\b/i,
  /\bxpath\b/i,
  /<\s*\/?\s*script\b/i,
  /queryselector/i,
  /\bcss\s+selector/i,
  /(?:^|\s)#[A-Za-z][\w-]*/,
  /\bforced\s+winner/i,
  /\bforce\s+(?:the\s+)?result/i,
  /\brandom\s+seed/i,
  /recordresults/i,
  /\bspin\s+result\s+equals/i,
];

/** The command grammar's second guard, for clauses that do more than add entries or values or
 * send a chat message: page internals, scripts and addresses never reach a tool. */
export function secondGuard(clause: string): boolean {
  return SECOND.some((p) => p.test(clause));
}
