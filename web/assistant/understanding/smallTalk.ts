// Small talk and questions about Quillo itself, answered at once without a model.
import { PHRASES } from "../grammar/phrases";
import { fold } from "./text";

export type MetaKind =
  | "greeting"
  | "acknowledgement"
  | "help"
  | "identity"
  | "capabilities"
  | "which-model"
  | "which-route"
  | "was-local"
  | "cloud-allowance-used"
  | "cloud-remaining"
  | "local-free"
  | "local-unlimited"
  | "model-storage";

export interface SocialStrip {
  readonly core: string;
  readonly greeted: boolean;
  readonly onlySocial: boolean;
  readonly polite: boolean;
}

const GREETINGS = [
  "good morning",
  "good afternoon",
  "good evening",
  "good day",
  "hiya",
  "howdy",
  "hello",
  "hey",
  "hi",
  "yo",
  "sup",
  "greetings",
  "heya",
  "morning",
  "evening",
];
const POLITE_OPENERS = [
  "could you please",
  "can you please",
  "would you please",
  "would you mind",
  "could you",
  "can you",
  "would you",
  "will you",
  "i want you to",
  "id like you to",
  "i would like you to",
  "i need you to",
  "help me to",
  "please",
  "pls",
  "plz",
  "lets",
  "kindly",
];
const ADDRESSEES = [
  "there",
  "quillo",
  "bot",
  "mate",
  "buddy",
  "guys",
  "pal",
  "friend",
  "team",
  "assistant",
];
const FILLERS = [
  "go ahead and",
  "ok so",
  "okay",
  "ok",
  "so",
  "um",
  "umm",
  "uh",
  "er",
  "anyway",
  "actually",
  "sorry",
  "btw",
  "well",
  "right",
  "alright",
  "thanks",
  "thank you",
  "cheers",
];
const TRAILING = [
  "please",
  "pls",
  "plz",
  "thanks",
  "thank you",
  "cheers",
  "mate",
  "if you can",
  "if you could",
  "for me",
  "quillo",
  "buddy",
  "thx",
  "ty",
];

function startsWithWord(text: string, phrase: string): boolean {
  return text === phrase || text.startsWith(`${phrase} `);
}

function endsWithWord(text: string, phrase: string): boolean {
  return text === phrase || text.endsWith(` ${phrase}`);
}

const SOCIAL_LISTS: readonly [readonly string[], "greet" | "polite" | null][] = [
  [GREETINGS, "greet"],
  [POLITE_OPENERS, "polite"],
  [ADDRESSEES, null],
  [FILLERS, null],
];
const stripCache = new Map<string, SocialStrip>();

/** Removes greetings, politeness, addressees and fillers around the request. */
export function socialStrip(text: string): SocialStrip {
  const hit = stripCache.get(text);
  if (hit) return hit;
  const stripped = stripSocial(text);
  if (stripCache.size >= 256) stripCache.clear();
  stripCache.set(text, stripped);
  return stripped;
}

function stripSocial(text: string): SocialStrip {
  let core = fold(text)
    .replace(/["?!.]/g, " ")
    .replace(/[,;:]/g, " , ")
    .replace(/\s+/g, " ")
    .trim();
  let greeted = false;
  let polite = false;
  for (let pass = 0; pass < 8; pass += 1) {
    let removed = false;
    for (const [list, mark] of SOCIAL_LISTS) {
      const hit = list.find((p) => startsWithWord(core, p));
      if (!hit) continue;
      core = core.slice(hit.length).replace(/^[\s,]+/, "");
      if (mark === "greet") greeted = true;
      if (mark === "polite") polite = true;
      removed = true;
      break;
    }
    if (!removed) break;
  }
  for (let pass = 0; pass < 4; pass += 1) {
    const hit = TRAILING.find((p) => endsWithWord(core, p));
    if (!hit) break;
    core = core.slice(0, core.length - hit.length).replace(/[\s,]+$/, "");
    polite = true;
  }
  core = core
    .replace(/\b(?:go|come) and (?=\w)/, "")
    .replace(/\s*,\s*/g, ", ")
    .trim();
  core = core.replace(/^,\s*|,\s*$/g, "").trim();
  return { core, greeted, onlySocial: core === "", polite };
}

/** Folding for meta phrases: punctuation of every script as spaces. */
function metaFold(text: string): string {
  return fold(text)
    .replace(/[？！。，、；：?!.,"¿¡]/g, " ")
    .replace(/\s+/g, " ")
    .trim();
}

const META_PHRASES = new Map<string, MetaKind>();
for (const table of Object.values(PHRASES)) {
  for (const kind of ["greeting", "help", "identity", "capabilities"] as const) {
    META_PHRASES.set(metaFold(table.meta[kind]), kind);
  }
}

const THANKS = new Set(
  Object.values(PHRASES)
    .flatMap((t) => t.thanks)
    .concat([
      "dank je",
      "tack",
      "obrigado",
      "thank u",
      "thanks a lot",
      "many thanks",
      "much appreciated",
    ])
    .map(metaFold),
);

const ACKS = new Set(
  [
    "ok",
    "okay",
    "k",
    "kk",
    "cool",
    "nice",
    "nice one",
    "great",
    "perfect",
    "got it",
    "fair enough",
    "no worries",
    "legend",
    "wicked",
    "sweet",
    "awesome",
    "brilliant",
    "lovely",
    "sounds good",
    "all good",
    "understood",
    "good",
    "excellent",
    "ace",
    "noted",
    "sure",
    "alright",
    "right",
    "thanks",
    "thank you",
  ].map(metaFold),
);

// Greetings and questions about Quillo in the other fully covered languages.
const OTHER_LANGUAGE: [RegExp, MetaKind][] = [
  [
    /^(?:hola|buenas|buenos dias|buenas tardes|bonjour|salut|coucou|bonsoir|ciao|salve|buongiorno|hallo|guten tag|guten morgen|servus|moin|你好|您好|嗨|こんにちは|おはよう|こんばんは|안녕하세요|안녕)(?: quillo)?$/u,
    "greeting",
  ],
  [
    /(?:donde se guarda el modelo|ou est stocke le modele|wo wird das modell gespeichert|dove viene salvato il modello|模型存储在哪|モデルはどこに保存|모델은 어디에 저장)/u,
    "model-storage",
  ],
  [
    /(?:uso mi cloud boost|utilise mon cloud boost|cloud boost verbraucht|usato il mio cloud boost|用了云加速|cloud boostを使った|클라우드 부스트를 사용)/u,
    "cloud-allowance-used",
  ],
  [
    /(?:cuantas solicitudes (?:de )?cloud|combien de requetes cloud|wie viele cloud anfragen|quante richieste cloud|还剩多少云|cloudリクエストは残り|클라우드 요청이 몇)/u,
    "cloud-remaining",
  ],
  [
    /^(?:ayuda|ayudame|aide|aide moi|hilfe|hilf mir|aiuto|aiutami|帮助|帮帮我|ヘルプ|助けて|도움말|도와줘)$/u,
    "help",
  ],
  [
    /^(?:quien eres|como te llamas|qui es tu|comment tu t appelles|wer bist du|wie heisst du|chi sei|come ti chiami|你是谁|你叫什么|あなたは誰|あなたはだれ|名前は|너는 누구야|누구세요|이름이 뭐야)$/u,
    "identity",
  ],
];

const SLANG: [RegExp, string][] = [
  [/\bu\b/g, "you"],
  [/\bur\b/g, "your"],
  [/\b(?:wat|wot)\b/g, "what"],
  [/\bwhats\b/g, "what is"],
  [/\bhows\b/g, "how is"],
  [/\b(?:pls|plz)\b/g, "please"],
];

const ENGLISH: [RegExp, MetaKind][] = [
  [
    /^(?:who are you|what are you|what are you called|what is your name|your name|are you a (?:bot|robot|human|person|ai)|who am i talking to|who made you|introduce yourself)$/,
    "identity",
  ],
  [
    /^(?:what can you do|what (?:tools|things) can you (?:control|do|use)|what do you do|list your commands|what are your commands|show me your commands|what are you able to do|what can i ask you)$/,
    "capabilities",
  ],
  [
    /^(?:help|help me|i need help|how do i use you|how does this work|what should i type|what do i type|how do i start|how can you help)$/,
    "help",
  ],
  [
    /^(?:which model|what model|which model (?:is this|are you|do you use|answered)|what ai are you using|which ai|what ai is this|what model are you using)$/,
    "which-model",
  ],
  [
    /^(?:what handled that|which route|what answered that|who handled that|what route was that)$/,
    "which-route",
  ],
  [
    /^(?:was that local|was that on my device|did that stay on my device|did that run locally|did that stay local|was that processed locally)$/,
    "was-local",
  ],
  [
    /^(?:did that use my cloud boost|did that cost me a request|did that use a cloud request|did that use the cloud|was that cloud)$/,
    "cloud-allowance-used",
  ],
  [
    /^(?:how many cloud (?:boost )?requests (?:do i have )?left|how many cloud requests remain|cloud requests left|how much cloud boost (?:do i have )?left)$/,
    "cloud-remaining",
  ],
  [
    /^(?:is (?:the )?local (?:ai|model) free|does (?:the )?local (?:ai|model) cost (?:anything|money))$/,
    "local-free",
  ],
  [
    /^(?:is (?:the )?local (?:ai|model) unlimited|is there a limit on (?:the )?local (?:ai|model))$/,
    "local-unlimited",
  ],
  [
    /^(?:where is (?:the )?model stored|where (?:is|are) (?:the )?model files?|where does the model live|where is the local model saved)$/,
    "model-storage",
  ],
];

/** The kind of small talk or question about Quillo, or null when the text asks for something. */
export function smallTalk(text: string): MetaKind | null {
  const short = text.length <= 240;
  if (short) {
    const folded = metaFold(text);
    const meta = META_PHRASES.get(folded);
    if (meta) return meta;
    for (const [pattern, kind] of OTHER_LANGUAGE) if (pattern.test(folded)) return kind;
  }
  const social = socialStrip(text);
  if (social.onlySocial) return social.greeted ? "greeting" : "acknowledgement";
  if (ACKS.has(social.core) || THANKS.has(metaFold(social.core))) return "acknowledgement";
  if (!short) return null;
  let core = social.core.replace(/,/g, " ").replace(/\s+/g, " ").trim();
  for (const [pattern, replacement] of SLANG) core = core.replace(pattern, replacement);
  for (const [pattern, kind] of ENGLISH) if (pattern.test(core)) return kind;
  return null;
}

const OPENING_WORD = /^\s*([\p{L}\p{M}'’]+)/u;
let greetingWords: ReadonlySet<string> | null = null;

/** The English greetings and each language's own, folded. */
function allGreetings(): ReadonlySet<string> {
  greetingWords ??= new Set([
    ...GREETINGS,
    ...Object.values(PHRASES).map((t) => fold(t.meta.greeting)),
  ]);
  return greetingWords;
}

/** A greeting and the name it addresses at the start of a request, removed together with the
 * punctuation after them ("hey quillo, spin the wheel" → "spin the wheel"). The rest keeps the
 * person's own spelling; a text that is only a greeting is left whole. */
export function withoutOpeningGreeting(text: string): string {
  const greetings = allGreetings();
  let rest = text;
  let kept = text;
  let words: string[] = [];
  let greeted = false;
  for (let i = 0; i < 4; i += 1) {
    const m = OPENING_WORD.exec(rest);
    if (!m) break;
    const phrase = [...words, fold(m[1]!)].join(" ");
    const whole = greetings.has(phrase) || (greeted && ADDRESSEES.includes(phrase));
    const partial = [...greetings].some((g) => g.startsWith(`${phrase} `));
    if (!whole && !partial) break;
    rest = rest.slice(m[0].length);
    words = whole ? [] : phrase.split(" ");
    if (whole) {
      greeted = true;
      kept = rest;
    }
  }
  if (!greeted) return text;
  const stripped = kept.replace(/^[\s,!.:;—–-]+/u, "");
  return stripped.trim() ? stripped : text;
}
