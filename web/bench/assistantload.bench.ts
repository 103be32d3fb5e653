// Quillo's start-up on the interface thread, in headless Chromium (bench/assistantload.sh): the
// language core's module evaluated as the studio loads it when the browser is idle, its warm-up
// steps for a Spanish page (each in its own idle task), then the first request in Spanish, in
// English, in two languages not warmed up, and a repeat. Each is one task of the page; none may
// block it for long. Wall clock, so the load average is printed.
// For a closer look: ASSISTANT_LOAD_PROFILE=file.cpuprofile keeps a CPU profile of the first round.
import { writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import type { Browser } from "playwright-core";
import { launchChromium } from "../e2e/support/chromium";
import { bundleModule } from "../e2e/support/moduleBundle";
import { serveBlankPage } from "./blankPage";
import { median } from "./figures";

const ROUNDS = 5;
const LOAD_GOAL_MS = 50;
const STEP_GOAL_MS = 50;
const FIRST_GOAL_MS = 50;
const REPEAT_GOAL_MS = 5;

type Facts = { locale: string; entries: string[] };
// The page's language is Spanish, the largest lexicon; French and Japanese come cold.
const PAGE_LOCALE = "es-ES";
const STEPS: [name: string, text: string, facts: Facts, goal: number][] = [
  [
    "first request, es-ES (the page's)",
    "añadir entradas Ana y Luis",
    { locale: "es-ES", entries: ["Cal"] },
    FIRST_GOAL_MS,
  ],
  ["first request, en-GB", "add Amy and Ben", { locale: "en-GB", entries: ["Cal"] }, FIRST_GOAL_MS],
  [
    "first request, fr-FR (cold)",
    "ajoute Léa et Hugo",
    { locale: "fr-FR", entries: ["Cal"] },
    FIRST_GOAL_MS,
  ],
  [
    "first request, ja-JP (cold)",
    "ホイールを回して",
    { locale: "ja-JP", entries: ["Cal"] },
    FIRST_GOAL_MS,
  ],
  [
    "repeat, es-ES, new names",
    "añadir entradas Eva y Noé",
    { locale: "es-ES", entries: ["Cal"] },
    REPEAT_GOAL_MS,
  ],
];

const script = await bundleModule("assistant/index.ts", "TurnakiQuillo");
// Timed inside the page: the script's own task, from before its first statement to after its last.
const timed = `window.quilloLoadStart = performance.now();\n${script}\nwindow.quilloLoadEnd = performance.now();`;
const blankPage = await serveBlankPage("assistant load bench");
const browser: Browser = await launchChromium();

/** One fresh page: the module's load, then each step, in milliseconds of wall clock. */
async function round(profilePath?: string): Promise<number[]> {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(blankPage.url);
    const cdp = profilePath ? await context.newCDPSession(page) : undefined;
    if (cdp) {
      await cdp.send("Profiler.enable");
      await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
      await cdp.send("Profiler.start");
    }
    await page.addScriptTag({ content: timed });
    const load = await page.evaluate<number>("window.quilloLoadEnd - window.quilloLoadStart");
    // The shell's idle warm-up for the page's language: one step per task; the longest counts.
    const steps = await page.evaluate<number>(
      `window.TurnakiQuillo.warmUpSteps(${JSON.stringify(PAGE_LOCALE)}).length`,
    );
    let longestStep = 0;
    for (let i = 0; i < steps; i++) {
      longestStep = Math.max(
        longestStep,
        await page.evaluate<number>(`(() => {
          const step = window.TurnakiQuillo.warmUpSteps(${JSON.stringify(PAGE_LOCALE)})[${i}];
          const t0 = performance.now();
          step();
          return performance.now() - t0;
        })()`),
      );
    }
    const times = [load, longestStep];
    for (const [, text, facts] of STEPS) {
      // A string, not a function: the TypeScript runner would add helpers the page does not have.
      times.push(
        await page.evaluate<number>(`(() => {
          const q = window.TurnakiQuillo;
          const ctx = q.contextFrom(${JSON.stringify(facts)});
          const t0 = performance.now();
          const reading = q.understand(${JSON.stringify(text)}, ctx);
          const t1 = performance.now();
          if (reading.stage !== "grammar" || reading.result.kind !== "plan") {
            throw new Error("not understood: " + ${JSON.stringify(text)} + " " + JSON.stringify(reading));
          }
          return t1 - t0;
        })()`),
      );
    }
    if (cdp && profilePath) {
      const { profile } = await cdp.send("Profiler.stop");
      writeFileSync(profilePath, JSON.stringify(profile));
    }
    return times;
  } finally {
    await context.close();
  }
}

try {
  const rounds: number[][] = [await round(process.env.ASSISTANT_LOAD_PROFILE)];
  for (let i = 1; i < ROUNDS; i++) rounds.push(await round());
  console.log(
    `Quillo's start-up in Chromium, median and worst of ${ROUNDS} fresh pages (wall clock); ` +
      `load average ${loadavg()[0]!.toFixed(1)}`,
  );
  console.log("step                                   median      worst     goal   vs goal");
  const names = [
    "module evaluated",
    `longest idle warm-up step, ${PAGE_LOCALE}`,
    ...STEPS.map(([name]) => name),
  ];
  const goals = [LOAD_GOAL_MS, STEP_GOAL_MS, ...STEPS.map(([, , , goal]) => goal)];
  let ok = true;
  names.forEach((name, i) => {
    const values = rounds.map((r) => r[i]!);
    const m = median(values);
    if (m > goals[i]!) ok = false;
    console.log(
      `${name.padEnd(36)}${m.toFixed(1).padStart(9)} ms${Math.max(...values)
        .toFixed(1)
        .padStart(8)} ms  < ${String(goals[i]).padStart(3)} ms   ${(m / goals[i]!).toFixed(2)}×`,
    );
  });
  console.log(ok ? "within goal" : "OVER goal (see above)");
  if (!ok) process.exitCode = 1;
} finally {
  await browser.close();
  blankPage.close();
}
