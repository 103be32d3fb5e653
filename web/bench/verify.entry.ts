// Runs inside Chromium for bench/verify.sh: the fairness lab in a worker and in the page, share
// cards, and receipt links at their limits. The Node side times each call in CPU time.
import { encodeReceiptLink, freshWitness, receiptCandidates, recordedWinners } from "../engine";
import { receiptView, runFairnessLab, seededWitnesses, type FairnessRun } from "../verify";
import { DEFAULT_CARD_SETTINGS, drawShareCard, type CardScene } from "../wheel";

function entries(count: number) {
  return Array.from({ length: count }, (_, i) => ({
    id: `e${i}`,
    text: `Entry ${i + 1}`,
    weight: 1 + (i % 3),
    enabled: true,
  }));
}

const SPINS = 50_000;

/** `rounds` runs as the lab page makes them: secure witnesses, the active wheel's weighting. */
export function labInPage(count: number, rounds: number): number {
  let spins = 0;
  for (let i = 0; i < rounds; i++) {
    spins += runFairnessLab(entries(count), { spins: SPINS, weighted: true }).spins;
  }
  return spins;
}

function labRequest(count: number, seed?: string) {
  return { entries: entries(count), spins: SPINS, weighted: true, seed };
}

let kept: Worker | undefined;

/**
 * One run in a worker while the page keeps ticking; the longest pause of the page meanwhile, and
 * the worker's result. With `reuse`, the worker of the previous call runs it, as the lab page
 * reuses its worker.
 */
export async function labInWorker(
  workerCode: string,
  count: number,
  seed?: string,
  reuse = false,
): Promise<{ longestPauseMs: number; run: FairnessRun }> {
  if (!reuse || !kept) {
    kept?.terminate();
    kept = new Worker(URL.createObjectURL(new Blob([workerCode], { type: "text/javascript" })));
  }
  const worker = kept;
  let longest = 0;
  let last = performance.now();
  let ticking = true;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (ticking) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  try {
    const run = await new Promise<FairnessRun>((resolve, reject) => {
      worker.onmessage = (
        event: MessageEvent<{ type: string; run?: FairnessRun; message?: string }>,
      ) => {
        if (event.data.type === "result") resolve(event.data.run!);
        else if (event.data.type === "error") reject(new Error(event.data.message));
      };
      worker.postMessage(labRequest(count, seed));
    });
    return { longestPauseMs: longest, run };
  } finally {
    ticking = false;
  }
}

/** The same seed in a worker and in the page gives the same run. */
export async function sameSeedSameRun(workerCode: string, seed: string): Promise<boolean> {
  const strip = (r: FairnessRun) => JSON.stringify({ ...r, elapsedMs: 0 });
  const { run } = await labInWorker(workerCode, 25, seed);
  const inPage = runFairnessLab(
    entries(25),
    { spins: SPINS, weighted: true },
    seededWitnesses(seed),
  );
  return strip(run) === strip(inPage);
}

function scene(format: "square" | "story"): CardScene {
  return {
    settings: { ...DEFAULT_CARD_SETTINGS, format, preset: "paper" },
    items: [
      { name: "Alexandria Montgomery-Whitfield", title: "Friday raffle" },
      { name: "Bo 🎉", title: "Friday raffle" },
      { name: "נועה כהן", title: "Class 4B" },
    ],
    badge: "WINNERS",
    picked: "3 picked",
    date: "15 Dec 2026",
    paletteName: "Turnaki",
    footer: "turnaki.app",
  };
}

/** Draws `rounds` full-size cards, each on a new canvas. */
export function cards(format: "square" | "story", rounds: number): void {
  for (let i = 0; i < rounds; i++) {
    const canvas = document.createElement("canvas");
    canvas.width = 1080;
    canvas.height = format === "square" ? 1080 : 1920;
    const ctx = canvas.getContext("2d")!;
    drawShareCard(ctx, scene(format), 1);
    ctx.getImageData(0, 0, 1, 1); // waits for the drawing to finish
  }
}

const links: { million?: string; full?: string } = {};

/** Makes the links: a million rows just under 4,000,000 characters, and the largest valid draw. */
export function prepareLinks(): void {
  const million = `{"record":{},"inputs":[${"0,".repeat(999_999)}0],"options":{"winnerCount":1},"kind":"sheet-rows"}`;
  const bytes = new TextEncoder().encode(million);
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  links.million = `#receipt=${btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "")}`;
  const inputs = Array.from({ length: 10_000 }, (_, i) => `Row ${i}`);
  const options = { winnerCount: 999, allowRepeats: false };
  const bundle = { inputs, options, kind: "sheet-rows" as const, record: {} as never };
  const record = recordedWinners(freshWitness(), receiptCandidates(bundle), options).record;
  links.full = encodeReceiptLink({ ...bundle, record });
}

/** Reads (and, when readable, checks) one prepared link `rounds` times; its view kind. */
export function readLink(which: "million" | "full", rounds: number): string {
  let kind = "";
  for (let i = 0; i < rounds; i++) {
    const view = receiptView(links[which]!);
    kind = view.kind === "checked" ? (view.valid ? "valid" : "invalid") : view.kind;
  }
  return kind;
}
