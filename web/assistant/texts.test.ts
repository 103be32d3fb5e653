import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { CLARIFY_TEXTS } from "./grammar/build";
import { LOCALE_IDS } from "./locales";
import { POOL_NAME_KEYS, POOL_NOT_CHOSEN_KEY } from "./plan/pools";
import { CAPABILITIES } from "./plan/registry";
import { contextFrom } from "./context";
import { SLASH_COMMANDS } from "./slash/commands";
import { runSlashCommand } from "./slash/run";
import { SAFETY_REFUSAL } from "./understand";
import {
  AREA_NAME_KEYS,
  EXPLAIN_TOPICS,
  explanationTexts,
  metaReply,
  troubleshootingReply,
  type SessionFacts,
  type TextRef,
  type TextVar,
} from "./understanding/answers";
import type { MetaKind } from "./understanding/smallTalk";

const dir = fileURLToPath(new URL("../i18n/", import.meta.url));
const dictionary = (id: string) =>
  JSON.parse(readFileSync(`${dir}${id}.json`, "utf8")) as Record<string, string>;
const base = dictionary("en-GB");

function keysOf(refs: readonly TextRef[]): string[] {
  const out: string[] = [];
  const visit = (v: TextVar) => {
    if (typeof v === "string" || typeof v === "number") return;
    if (Array.isArray(v)) v.forEach(visit);
    else collect(v as TextRef);
  };
  const collect = (ref: TextRef) => {
    out.push(ref.key);
    Object.values(ref.vars ?? {}).forEach(visit);
  };
  refs.forEach(collect);
  return out;
}

const META: MetaKind[] = [
  "greeting",
  "acknowledgement",
  "help",
  "identity",
  "capabilities",
  "which-model",
  "which-route",
  "was-local",
  "cloud-allowance-used",
  "cloud-remaining",
  "local-free",
  "local-unlimited",
  "model-storage",
];
// Enough session facts to reach every branch of every reply.
const FACTS: SessionFacts[] = [
  {},
  { areaNames: [] },
  { lastRouteKind: "parser", lastRouteLabel: "Trusted command", cloudMode: "off" },
  { lastRouteKind: "cloud-workers-ai", cloudRemaining: 1, cloudMode: "auto" },
  { lastRouteKind: "local-specialist", selectedModel: "m", cloudRemaining: 4, cloudMode: "ask" },
  { selectedModel: "m", modelReady: true, lastRouteConsumedCloud: false },
  { selectedModel: "m", modelReady: false },
];

/** Every text key the language core can hand to the panel. */
function returnedKeys(): Set<string> {
  const ctx = contextFrom({ entries: ["Amy", "Ben"] });
  const keys = new Set<string>([
    ...CAPABILITIES.flatMap((c) => [c.titleKey, c.successKey, c.failureKey]),
    ...SLASH_COMMANDS.map((c) => c.summaryKey),
    ...Object.keys(CLARIFY_TEXTS).map((k) => `quillo.clarify.${k}`),
    "quillo.clarify.cancel",
    "quillo.clarify.scrollDown",
    "quillo.clarify.removeAll",
    ...Object.values(POOL_NAME_KEYS),
    POOL_NOT_CHOSEN_KEY,
    ...AREA_NAME_KEYS,
    ...keysOf(SAFETY_REFUSAL),
    ...EXPLAIN_TOPICS.flatMap((t) => keysOf(explanationTexts(t))),
    ...META.flatMap((kind) => FACTS.flatMap((facts) => keysOf(metaReply(kind, facts)))),
  ]);
  for (const screen of [
    { tool: null },
    { tool: "wheel", wheelEntryCount: 1, toolActions: [{ key: "quillo.action.spinWheel" }] },
    { tool: "sheets", sheetColumnFills: [0, 0] },
    { tool: "sheets", sheetColumnFills: [3, 0] },
    { tool: "sheets", sheetColumnFills: [3, 2], sheetHasResult: false },
  ] as const) {
    keysOf(troubleshootingReply(screen)).forEach((k) => keys.add(k));
  }
  for (const text of ["/nope", "/rename-column 2", "/open moon", "/spin 3"]) {
    const outcome = runSlashCommand(text, ctx);
    if ("reply" in outcome) keys.add(outcome.reply.key);
  }
  return keys;
}

describe("Quillo's reply texts", () => {
  const keys = [...returnedKeys()].sort();

  it("covers the whole reply surface", () => {
    // A guard against the collection above silently shrinking.
    expect(keys.length).toBeGreaterThan(240);
    expect(keys).toContain("quillo.slash.unknown");
    expect(keys).toContain("quillo.trouble.sheetSomeEmpty");
  });

  it("has a British English text for every key it returns", () => {
    expect(keys.filter((k) => !(k in base))).toEqual([]);
  });

  it.each(LOCALE_IDS.filter((id) => id !== "en-GB" && id !== "en-US"))(
    "is translated into %s",
    (id) => {
      const own = dictionary(id);
      expect(keys.filter((k) => !(k in own))).toEqual([]);
    },
  );

  it("asks its questions back in the dictionary's English words", () => {
    for (const [key, text] of Object.entries(CLARIFY_TEXTS)) {
      expect(base[`quillo.clarify.${key}`]).toBe(text);
    }
  });
});
