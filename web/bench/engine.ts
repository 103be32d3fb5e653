// The draw engine in Node against the C++ verifier, side by side in one run: winners draws,
// a fairness-lab run and record replays. The C++ replays are also measured against their hashing
// limit: OpenSSL's SHA-256 rate on this core, measured in the same run, divided by the
// compressions one replay needs. Goals: the C++ replay, parsing excluded, at least 0.5 of that
// ceiling (and 1,000,000 records/s for 10-entry wheels); `turnaki-verify --batch` end to end at
// least 0.2 of it; every hostile record (outcomes padded to huge winner counts, up to the 64 MiB
// file limit) decided in under 2 s; a 50,000-draw fairness-lab run under 0.25 s in Node.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import {
  freshWitnesses,
  parseDrawRecord,
  parseReplayInputs,
  recordedWinners,
  verifyDraw,
  winners,
  type DrawEntry,
  type DrawRecord,
  type ReplayInputs,
} from "../engine";

const root = fileURLToPath(new URL("../..", import.meta.url));
const benchExe = join(root, "build/verifier/turnaki_verify_bench");
const verifyExe = join(root, "build/bin/turnaki-verify");
const RECORDS = 100_000;
const LAB_DRAWS = 50_000;
const REPLAY_GOAL = 1_000_000;
const LAB_GOAL_S = 0.25;
const REPLAY_SHARE_GOAL = 0.5;
const BATCH_SHARE_GOAL = 0.2;
const HOSTILE_GOAL_S = 2;

/** The lists the C++ side draws from too: ids e0…, texts "Entry 0"…, weights 1 to 5.5. */
function benchEntries(n: number): DrawEntry[] {
  return Array.from({ length: n }, (_, i) => ({
    id: `e${i}`,
    text: `Entry ${i}`,
    weight: 1 + (i % 10) / 2,
    enabled: true,
  }));
}

/** Milliseconds of CPU time this process has used: a busy machine then still compares fairly. */
function cpuMs(): number {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
}

/** Calls per CPU second of fn, run for at least minMs of CPU time after a short warm-up. */
function rate(fn: () => void, minMs = 1000): number {
  for (let i = 0; i < 3; i++) fn();
  let calls = 0;
  const start = cpuMs();
  let elapsed = 0;
  while (elapsed < minMs) {
    fn();
    calls++;
    elapsed = cpuMs() - start;
  }
  return (calls * 1000) / elapsed;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

function winnersRate(n: number): number {
  const entries = benchEntries(n);
  const witness = new Uint8Array(32).fill(7);
  const view = new DataView(witness.buffer);
  let k = 0;
  return rate(() => {
    view.setUint32(0, k++); // a different stream each draw
    winners(witness, entries, { weighted: true, winnerCount: 1 });
  });
}

/** Seconds for one fairness-lab run: fresh witnesses, one weighted winner each, 20 entries. */
function labSeconds(): number {
  const entries = benchEntries(20);
  const runs: number[] = [];
  for (let run = 0; run < 5; run++) {
    const start = cpuMs();
    const counts = new Map<string, number>();
    for (const w of freshWitnesses(LAB_DRAWS)) {
      const [winner] = winners(w, entries, { weighted: true, winnerCount: 1, allowRepeats: true });
      counts.set(winner!.id, (counts.get(winner!.id) ?? 0) + 1);
    }
    runs.push((cpuMs() - start) / 1000);
  }
  return median(runs);
}

/** 100,000 winners records over 10-entry wheels, as JSON lines {record, inputs}. */
function writeRecords(file: string): string[] {
  const names = ["Ann", "Bo", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo", "Kim", "Lou"];
  const lines = freshWitnesses(RECORDS).map((w, k) => {
    const entries = Array.from({ length: 10 }, (_, i) => ({
      id: `w${k}-${i}`,
      text: `${names[(k + i) % names.length]} ${i}`,
      weight: 1 + ((k + i) % 4),
      enabled: (k + i) % 9 !== 0,
    }));
    const options = { weighted: k % 2 === 0, winnerCount: 1 + (k % 3), allowRepeats: k % 5 === 0 };
    const { record } = recordedWinners(w, entries, options);
    return JSON.stringify({ record, inputs: { entries, options } });
  });
  writeFileSync(file, lines.join("\n") + "\n");
  return lines;
}

function replayRates(lines: string[]): { excluded: number; included: number } {
  const parsed: { record: DrawRecord; inputs: ReplayInputs }[] = lines.map((line) => {
    const v = JSON.parse(line) as { record: unknown; inputs: unknown };
    return { record: parseDrawRecord(v.record)!, inputs: parseReplayInputs(v.inputs) };
  });
  const excluded = rate(() => {
    for (const c of parsed) if (!verifyDraw(c.record, c.inputs).valid) throw new Error("invalid");
  }, 3000);
  const included = rate(() => {
    for (const line of lines) {
      const v = JSON.parse(line) as { record: unknown; inputs: unknown };
      const record = parseDrawRecord(v.record);
      if (!record || !verifyDraw(record, parseReplayInputs(v.inputs)).valid) {
        throw new Error("invalid");
      }
    }
  }, 3000);
  return { excluded: excluded * lines.length, included: included * lines.length };
}

interface GBenchmark {
  name: string;
  cpu_time: number;
  time_unit: string;
  items_per_second?: number;
  compressions?: number;
  error_occurred?: boolean;
  error_message?: string;
}

function cppResults(file: string): Map<string, GBenchmark> {
  const out = join(file + ".bench.json");
  const result = spawnSync(
    benchExe,
    [`--records=${file}`, `--benchmark_out=${out}`, "--benchmark_out_format=json"],
    { stdio: ["ignore", "ignore", "pipe"], encoding: "utf8" },
  );
  if (result.status !== 0) throw new Error(`${benchExe} failed: ${result.stderr}`);
  const report = JSON.parse(readFileSync(out, "utf8")) as { benchmarks: GBenchmark[] };
  const byName = new Map<string, GBenchmark>();
  for (const b of report.benchmarks) {
    if (b.error_occurred) throw new Error(`${b.name}: ${b.error_message}`);
    byName.set(b.name, b);
  }
  return byName;
}

/** Records/s of `turnaki-verify --batch` on the file, in the process's CPU time (bash's `times`). */
function batchRate(file: string): number {
  const runs: number[] = [];
  for (let i = 0; i < 3; i++) {
    const result = spawnSync(
      "bash",
      ["-c", '"$0" --batch "$1" >/dev/null; status=$?; times; exit $status', verifyExe, file],
      { stdio: ["ignore", "pipe", "pipe"], encoding: "utf8" },
    );
    if (result.status !== 0) throw new Error(`turnaki-verify --batch: ${result.stderr}`);
    // The second line holds the children's user and system time, as 0m0.123s 0m0.004s.
    const children = result.stdout.trim().split("\n").at(-1)!;
    const seconds = [...children.matchAll(/(\d+)m([\d.]+)s/g)].map(
      (m) => Number(m[1]) * 60 + Number(m[2]),
    );
    runs.push(seconds[0]! + seconds[1]!);
  }
  return RECORDS / median(runs);
}

const fmt = (x: number) =>
  x >= 100 ? Math.round(x).toLocaleString("en-US") : x.toPrecision(3).replace(/\.?0+$/, "");

function main(): void {
  for (const exe of [benchExe, verifyExe]) {
    if (!existsSync(exe)) throw new Error(`${exe} is missing: run make build`);
  }
  const dir = mkdtempSync(join(tmpdir(), "turnaki-engine-bench-"));
  try {
    const file = join(dir, "records.jsonl");
    const lines = writeRecords(file);
    const cpp = cppResults(file);
    const seconds = (b: GBenchmark) =>
      b.cpu_time / { ns: 1e9, us: 1e6, ms: 1e3, s: 1 }[b.time_unit]!;
    const rows: [string, number, number, "rate" | "time"][] = [];
    for (const n of [10, 1000, 100000]) {
      rows.push([
        `winners draws/s, ${n.toLocaleString("en-US")} entries`,
        winnersRate(n),
        cpp.get(`BM_Winners/${n}`)!.items_per_second!,
        "rate",
      ]);
    }
    const lab = labSeconds();
    rows.push(["fairness lab, 50,000 draws (s)", lab, seconds(cpp.get("BM_FairnessLab")!), "time"]);
    const nodeReplay = replayRates(lines);
    rows.push([
      "replays/s, 100,000 records, parsing excluded",
      nodeReplay.excluded,
      cpp.get("BM_Replay")!.items_per_second!,
      "rate",
    ]);
    rows.push([
      "replays/s, 100,000 records, JSON parsing included",
      nodeReplay.included,
      cpp.get("BM_ReplayWithParsing")!.items_per_second!,
      "rate",
    ]);
    const batch = batchRate(file);

    console.log("CPU time on one core.");
    console.log();
    console.log("| measure | Node (TS) | C++ | TS/C++ time |");
    console.log("|---|---:|---:|---:|");
    for (const [label, ts, c, kind] of rows) {
      const ratio = kind === "rate" ? c / ts : ts / c;
      console.log(`| ${label} | ${fmt(ts)} | ${fmt(c)} | ${ratio.toFixed(2)} |`);
    }
    console.log(
      `| replays/s, turnaki-verify --batch on the file (process, reading, parsing, output) | | ${fmt(batch)} | |`,
    );
    console.log();

    const replay = cpp.get("BM_Replay")!;
    const compressionsPerSecond = cpp.get("BM_Sha256")!.items_per_second!;
    const perReplay = replay.compressions!;
    const ceiling = compressionsPerSecond / perReplay;
    console.log(
      `Hashing limit: OpenSSL SHA-256 runs ${fmt(compressionsPerSecond)} compressions/s on this core; a replay of these records needs ${perReplay.toFixed(1)} on average, so no replay can beat ${fmt(ceiling)} records/s.`,
    );
    console.log();
    console.log("| C++ replays | records/s | share of the ceiling | goal |");
    console.log("|---|---:|---:|---|");
    const shares: [string, number, number | undefined][] = [
      ["parsing excluded", replay.items_per_second!, REPLAY_SHARE_GOAL],
      ["JSON parsing included", cpp.get("BM_ReplayWithParsing")!.items_per_second!, undefined],
      ["turnaki-verify --batch, end to end", batch, BATCH_SHARE_GOAL],
    ];
    for (const [label, rate, goal] of shares) {
      const share = rate / ceiling;
      const verdict = goal === undefined ? "" : `≥ ${goal}: ${share >= goal ? "met" : "NOT met"}`;
      console.log(`| ${label} | ${fmt(rate)} | ${share.toFixed(2)} | ${verdict} |`);
    }
    console.log();
    console.log(
      `| hostile record (turnaki-verify, files read and parsed) | CPU s | under ${HOSTILE_GOAL_S} s |`,
    );
    console.log("|---|---:|---|");
    for (const [name, b] of cpp) {
      if (!name.startsWith("BM_Hostile/")) continue;
      const s = seconds(b);
      const label = name.slice("BM_Hostile/".length).replace(/\/iterations:\d+$/, "");
      console.log(`| ${label} | ${s.toFixed(2)} | ${s < HOSTILE_GOAL_S ? "met" : "NOT met"} |`);
    }
    console.log();
    const cppReplay = replay.items_per_second!;
    console.log(
      `Goal: C++ replay, parsing excluded, at least ${fmt(REPLAY_GOAL)} records/s (10-entry wheels, one core): ${fmt(cppReplay)} — ${cppReplay >= REPLAY_GOAL ? "met" : "NOT met"}`,
    );
    console.log(
      `Goal: 50,000-draw fairness-lab run under ${LAB_GOAL_S} s in Node: ${fmt(lab)} s — ${lab < LAB_GOAL_S ? "met" : "NOT met"}`,
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

main();
