// Messages between the lab's page and its worker, and the one routine both sides run, so a run
// in the worker and a run in the page take the same steps.
import {
  LabRun,
  secureWitnesses,
  seededWitnesses,
  type FairnessRun,
  type LabEntry,
} from "./fairnessLab";

export interface LabRequest {
  readonly entries: readonly LabEntry[];
  readonly spins: number;
  readonly weighted: boolean;
  /** 64 hex digits for a repeatable run (tests, benchmarks); absent on the lab page. */
  readonly seed?: string | undefined;
}

export type LabMessage =
  | { readonly type: "progress"; readonly done: number; readonly total: number }
  | { readonly type: "result"; readonly run: FairnessRun }
  | { readonly type: "error"; readonly message: string };

/** Draws between two progress reports. */
export const LAB_CHUNK = 2500;

export function labRun(request: LabRequest): LabRun {
  const source = request.seed === undefined ? secureWitnesses : seededWitnesses(request.seed);
  return new LabRun(request.entries, { spins: request.spins, weighted: request.weighted }, source);
}

/**
 * Runs a request to the end in chunks, reporting after each; `pause` runs between chunks (the
 * page yields there, the worker does not need to). Resolves with the elapsed drawing time, which
 * leaves out the pauses; a failure is reported as an error message and no result.
 */
export async function runLabRequest(
  request: LabRequest,
  post: (message: LabMessage) => void,
  pause?: () => Promise<boolean>,
): Promise<void> {
  try {
    const run = labRun(request);
    let elapsed = 0;
    while (!run.finished) {
      const started = performance.now();
      run.step(LAB_CHUNK);
      elapsed += performance.now() - started;
      post({ type: "progress", done: run.done, total: run.total });
      if (pause && !run.finished && !(await pause())) return;
    }
    post({ type: "result", run: run.result(elapsed) });
  } catch (error) {
    post({ type: "error", message: error instanceof Error ? error.message : String(error) });
  }
}
