// Runs inside Chromium for bench/storage.sh: builds a large wheel library and times the start-up
// load and one deferred write against the page's real local storage.
import { recordInputsFromWheel, recordedWinnersFresh } from "../engine";
import {
  STORAGE_KEYS,
  createDeferredStorage,
  readWheelLibraryText,
  wheelLibraryText,
} from "../library";
import { newWheel, normalizeWheelLibrary, type HistoryEntry, type Wheel } from "../wheel";

function libraryOf(wheelCount: number, entryCount: number, historyCount: number) {
  const wheels: Wheel[] = [];
  for (let w = 0; w < wheelCount; w++) {
    const base = newWheel(
      `Wheel ${w + 1}`,
      Array.from({ length: entryCount }, (_, i) => `Person ${w}-${i}`),
    );
    const inputs = recordInputsFromWheel(base);
    const history: HistoryEntry[] = [];
    for (let h = 0; h < historyCount; h++) {
      const { outcome, record } = recordedWinnersFresh(inputs.entries, { winnerCount: 1 });
      const winner = outcome[0]!;
      history.push({
        id: crypto.randomUUID(),
        winnerText: winner.text,
        timestamp: new Date().toISOString(),
        wheelId: base.id,
        wheelTitle: base.title,
        spinNumber: historyCount - h,
        entryCount,
        winnerRemoved: false,
        winnerEntryId: winner.id,
        record,
        recordInputs: inputs,
      });
    }
    wheels.push({ ...base, history });
  }
  return normalizeWheelLibrary({ wheels, activeWheelId: wheels[0]!.id });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

export interface StorageBenchResult {
  bytes: number;
  loadMs: number;
  parseOnlyMs: number;
  writeMs: number;
  setItemOnlyMs: number;
}

export function run(rounds: number, entryCount: number): StorageBenchResult {
  const key = STORAGE_KEYS.wheelLibrary;
  let library = libraryOf(200, entryCount, 50);
  const deferred = createDeferredStorage({
    backing: window.localStorage,
    schedule: (flush) => flush(),
    bindLifecycle: false,
  });
  deferred.setItem(key, wheelLibraryText(library));
  deferred.flush();
  const measured: Record<keyof Omit<StorageBenchResult, "bytes">, number[]> = {
    loadMs: [],
    parseOnlyMs: [],
    writeMs: [],
    setItemOnlyMs: [],
  };
  for (let i = 0; i < rounds; i++) {
    // An edit replaces one wheel record; the flush then serialises and stores the library.
    const wheels = [...library.wheels];
    wheels[i % wheels.length] = { ...wheels[i % wheels.length]!, title: `Edited ${i}` };
    library = { ...library, wheels };
    let start = performance.now();
    deferred.setItem(key, wheelLibraryText(library));
    deferred.flush();
    measured.writeMs.push(performance.now() - start);

    // Reference: storing the same text with nothing else around it.
    const text = window.localStorage.getItem(key)!;
    start = performance.now();
    window.localStorage.setItem(key, text);
    measured.setItemOnlyMs.push(performance.now() - start);

    start = performance.now();
    const loaded = normalizeWheelLibrary(readWheelLibraryText(window.localStorage.getItem(key)));
    measured.loadMs.push(performance.now() - start);
    if (loaded.wheels.length !== 200) throw new Error("library did not load whole");

    // Reference: reading and parsing the text alone.
    start = performance.now();
    JSON.parse(window.localStorage.getItem(key)!);
    measured.parseOnlyMs.push(performance.now() - start);
  }
  return {
    bytes: (window.localStorage.getItem(key) ?? "").length * 2,
    loadMs: median(measured.loadMs),
    parseOnlyMs: median(measured.parseOnlyMs),
    writeMs: median(measured.writeMs),
    setItemOnlyMs: median(measured.setItemOnlyMs),
  };
}
