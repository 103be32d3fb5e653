// Quillo's language core in Node: requests understood per second through guard, small talk,
// analysis, grammar and plan check, and the 99th percentile of a single request. Goals: at least
// 5,000 requests per second; p99 under 5 ms. Bad input (100,000 characters) under 50 ms.
import { contextFrom, understand, type ContextFacts } from "../assistant";

const GOAL_RATE = 5000;
const GOAL_P99_MS = 5;
const GOAL_BAD_MS = 50;

const WHEEL: ContextFacts = {
  entries: ["Alice", "Bob", "Cal", "Dee", "Amy"],
  wheelTitles: ["Alpha", "Beta"],
  wheelTitle: "Beta",
  roster: ["Ann", "Bo", "Cy"],
};

// A mix of everyday requests, questions, refusals and multi-step texts across screens and
// languages; the names change every round so caches cannot answer for the grammar.
const REQUESTS: [string, ContextFacts][] = [
  ["spin the wheel", WHEEL],
  ["add {n}, {m} and Zed", WHEEL],
  ["remove Alice", WHEEL],
  ["give Amy double the chance", WHEEL],
  ["pick 3 winners", WHEEL],
  ["make the spin slower", WHEEL],
  ["create a wheel called {n} with Amy, Ben and Cal", WHEEL],
  ["spin the wheel and then split the winners into two teams", WHEEL],
  ["split {n}, {m}, Chris and Dan into two teams", { ...WHEEL, screen: "teams" }],
  ["roll the slots", { ...WHEEL, screen: "slots" }],
  ["open teams", WHEEL],
  ["make Alice win", WHEEL],
  ["who will win?", WHEEL],
  ["hi quillo", WHEEL],
  ["what is allocation mode?", WHEEL],
  ["don't spin the wheel", WHEEL],
  ["add ten random names", WHEEL],
  ["añadir entradas {n} y {m}", { ...WHEEL, locale: "es-ES" }],
  ["ホイールを回して", { ...WHEEL, locale: "ja-JP" }],
  ["/spin 3", WHEEL],
  ["frobnicate the quux with {n}", WHEEL],
  ["could you please clear it and add {n}, {m} then spin", WHEEL],
];

const contexts = REQUESTS.map(([, facts]) => contextFrom(facts));

function request(i: number): [string, ReturnType<typeof contextFrom>] {
  const k = i % REQUESTS.length;
  const round = Math.floor(i / REQUESTS.length);
  const text = REQUESTS[k]![0].replace("{n}", `Name${round}`).replace("{m}", `Other${round}`);
  return [text, contexts[k]!];
}

/** Milliseconds of CPU time used by this process: a busy shared machine still measures fairly. */
function cpuMs(): number {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
}

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]!;
}

// Warm up the regular expressions and lexicons.
for (let i = 0; i < 2000; i += 1) understand(...request(i));

const N = 20_000;
// Throughput: one clock reading around the whole run, so the clock itself costs nothing.
const started = cpuMs();
for (let i = 0; i < N; i += 1) understand(...request(i));
const elapsed = (cpuMs() - started) / 1000;
const rate = N / elapsed;
// Latency: each request timed on its own, over fresh names.
const times: number[] = new Array(N);
for (let i = 0; i < N; i += 1) {
  const args = request(N + i);
  const t0 = cpuMs();
  understand(...args);
  times[i] = cpuMs() - t0;
}
times.sort((a, b) => a - b);
const p50 = percentile(times, 50);
const p99 = percentile(times, 99);

const bad = [
  "a".repeat(100_000),
  "make ".repeat(400) + "x",
  "add " + "Ann, ".repeat(390),
  "\u200b\u202e\u0000".repeat(600) + "spin",
];
let worstBad = 0;
for (const text of bad) {
  const t0 = cpuMs();
  understand(text, contexts[0]!);
  worstBad = Math.max(worstBad, cpuMs() - t0);
}

const row = (name: string, value: string, goal: string, ok: boolean) =>
  console.log(
    `${name.padEnd(34)} ${value.padStart(12)}   goal ${goal.padEnd(10)} ${ok ? "ok" : "MISSED"}`,
  );
console.log(`Quillo language core, Node ${process.version}, ${N} requests, CPU time`);
row("requests understood per second", rate.toFixed(0), `>= ${GOAL_RATE}`, rate >= GOAL_RATE);
row("single request p50 (ms)", p50.toFixed(3), "", true);
row("single request p99 (ms)", p99.toFixed(3), `< ${GOAL_P99_MS}`, p99 < GOAL_P99_MS);
row("worst bad input (ms)", worstBad.toFixed(2), `< ${GOAL_BAD_MS}`, worstBad < GOAL_BAD_MS);
if (rate < GOAL_RATE || p99 >= GOAL_P99_MS || worstBad >= GOAL_BAD_MS) process.exitCode = 1;
