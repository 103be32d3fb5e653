// Starts lab runs: in a module worker when the browser can run one, else in the page in chunks
// that yield between them. Both take the same steps, so the same seed gives the same result.
import type { FairnessRun } from "./fairnessLab";
import { runLabRequest, type LabMessage, type LabRequest } from "./labProtocol";

export interface LabProgress {
  readonly done: number;
  readonly total: number;
}

export interface LabHandle {
  /** The finished run; null when cancelled. Rejects when a draw fails (no partial result). */
  readonly result: Promise<FairnessRun | null>;
  cancel(): void;
}

export type LabPlace = "auto" | "worker" | "page";

class LabFailure extends Error {
  override readonly name = "LabFailure";
}

// A worker that finished its run waits for the next one, already compiled and warm.
let idleWorker: Worker | undefined;

function takeWorker(): Worker | undefined {
  const idle = idleWorker;
  idleWorker = undefined;
  if (idle) return idle;
  if (typeof Worker !== "function") return undefined;
  try {
    return new Worker(new URL("./labWorker.ts", import.meta.url), { type: "module" });
  } catch {
    return undefined;
  }
}

function release(worker: Worker): void {
  worker.onmessage = null;
  worker.onerror = null;
  if (idleWorker) worker.terminate();
  else idleWorker = worker;
}

function inPage(request: LabRequest, onProgress: (p: LabProgress) => void): LabHandle {
  let cancelled = false;
  const result = new Promise<FairnessRun | null>((resolve, reject) => {
    const post = (message: LabMessage) => {
      if (message.type === "progress") onProgress(message);
      else if (message.type === "result") resolve(message.run);
      else reject(new LabFailure(message.message));
    };
    const pause = () =>
      new Promise<boolean>((go) => setTimeout(() => go(!cancelled), 0)).then((more) => {
        if (!more) resolve(null);
        return more;
      });
    // Starts on a later turn, so the caller holds the handle before any progress arrives.
    setTimeout(() => {
      if (cancelled) resolve(null);
      else void runLabRequest(request, post, pause);
    }, 0);
  });
  return {
    result,
    cancel: () => {
      cancelled = true;
    },
  };
}

function inWorker(
  worker: Worker,
  request: LabRequest,
  onProgress: (p: LabProgress) => void,
): LabHandle {
  let settle: (run: FairnessRun | null) => void = () => undefined;
  let fallback: LabHandle | undefined;
  const result = new Promise<FairnessRun | null>((resolve, reject) => {
    settle = resolve;
    let heard = false;
    worker.onmessage = (event: MessageEvent<LabMessage>) => {
      heard = true;
      const message = event.data;
      if (message.type === "progress") return onProgress(message);
      release(worker);
      if (message.type === "result") resolve(message.run);
      else reject(new LabFailure(message.message));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      if (heard) return reject(new LabFailure(event.message || "The lab worker failed."));
      // A worker that never started (a web view that cannot load module workers from its own
      // origin): run in the page instead.
      fallback = inPage(request, onProgress);
      fallback.result.then(resolve, reject);
    };
    worker.postMessage(request);
  });
  return {
    result,
    cancel: () => {
      // A worker in the middle of a run cannot be interrupted, only ended.
      if (idleWorker !== worker) worker.terminate();
      if (fallback) fallback.cancel();
      else settle(null);
    },
  };
}

/** Starts a run; progress arrives after each chunk of draws. */
export function startLab(
  request: LabRequest,
  onProgress: (progress: LabProgress) => void = () => undefined,
  place: LabPlace = "auto",
): LabHandle {
  const worker = place === "page" ? undefined : takeWorker();
  if (!worker) {
    if (place === "worker") throw new LabFailure("Workers are not available here.");
    return inPage(request, onProgress);
  }
  return inWorker(worker, request, onProgress);
}
