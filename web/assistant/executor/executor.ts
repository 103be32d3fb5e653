// The executor: the only place a plan becomes changes. It checks the plan again, asks before a
// risky step (with the odds before and after when a step changes who is likely to win), runs
// each step through the tool's trusted controller, keeps the undo stack, and reports the genuine
// results of draws. It never produces a result itself.
import { trustedController } from "../controllers/registry";
import { checkPlan, type Plan, type PlanStep } from "../plan/plan";
import { stepPolicy, type ActionType } from "../plan/steps";
import type { SpinWinner, WheelController } from "./controllers";
import { fairnessPreview, isFairnessStep, type FairnessPreview } from "./fairness";
import { undoWheelStore } from "./undo";
import type { QuilloWheel, WheelStoreState } from "./wheelModel";

export const MAX_UNDO_FRAMES = 20;
const ACTIVE = "__ACTIVE__";

export interface UndoFrame {
  readonly id: number;
  readonly actionType: ActionType;
  readonly snapshot: WheelStoreState;
  readonly after: WheelStoreState;
  readonly priorResults: readonly SpinWinner[];
  readonly resultsAfter: readonly SpinWinner[];
}

export type ExecutionEventType =
  | "assist:request-received"
  | "assist:plan-ready"
  | "assist:confirmation-required"
  | "assist:action-started"
  | "assist:action-completed"
  | "assist:action-failed"
  | "assist:cancelled"
  | "assist:result-ready"
  | "assist:finished";

export interface TrustedTable {
  readonly ref: string;
  readonly kind: "wheel";
  readonly title: string;
  readonly columns: readonly string[];
  readonly rows: readonly (readonly string[])[];
  readonly generatedAt: string;
}

export interface ExecutionEvent {
  readonly type: ExecutionEventType;
  readonly actionType?: ActionType;
  readonly actionIndex?: number;
  readonly totalActions?: number;
  readonly code?: string;
  readonly recoverable?: boolean;
  readonly status?: ExecutionStatus;
  readonly trustedResult?: TrustedTable;
}

export type ExecutionStatus =
  "completed" | "rejected" | "failed" | "cancelled" | "stopped" | "confirmation-required";

export interface Failure {
  readonly actionType?: ActionType;
  readonly actionIndex?: number;
  readonly code: string;
  readonly recoverable: boolean;
}

export interface ExecutionResult {
  readonly status: ExecutionStatus;
  readonly complete: boolean;
  readonly totalActions: number;
  readonly completedActions: number;
  readonly failedActions: number;
  readonly failures: readonly Failure[];
  /** Step types that changed something (draws and read-only steps left out). */
  readonly changed: readonly ActionType[];
}

export interface ConfirmationRequest {
  readonly actionType: ActionType;
  readonly actionIndex: number;
  readonly riskLevel: number;
  readonly affectedItem: string;
  readonly affectedEntries: readonly string[];
  readonly reason: "odds" | "destructive";
  readonly fairness: FairnessPreview | null;
}

export interface ExecuteOptions {
  readonly signal?: AbortSignal;
  readonly onEvent?: (event: ExecutionEvent) => void;
  /** Answers yes or no; without it a step that must ask ends the run. */
  readonly requestConfirmation?: (request: ConfirmationRequest) => Promise<boolean>;
  readonly beforeAction?: (step: PlanStep, index: number, total: number) => Promise<void>;
  readonly now?: () => string;
}

export class ActionFailure extends Error {
  constructor(
    readonly code: string,
    readonly recoverable = false,
  ) {
    super(code);
  }
}

class Cancelled extends Error {
  readonly code = "execution-cancelled";
}

/** Steps whose tools are not in this build answer with the fixed "not available" codes. */
const UNAVAILABLE: Partial<Record<string, string>> = {
  shares: "shares-unavailable",
  live: "live-rooms-unavailable",
};

/** Settles with the promise, or rejects as cancelled when the signal fires first. The work
 * itself goes on (a started spin always finishes); only its late answer is ignored. */
function raced<T>(work: Promise<T>, signal?: AbortSignal): Promise<T> {
  if (!signal) return work;
  if (signal.aborted) return Promise.reject(new Cancelled());
  return new Promise<T>((resolve, reject) => {
    const stop = () => reject(new Cancelled());
    signal.addEventListener("abort", stop, { once: true });
    work.then(
      (v) => {
        signal.removeEventListener("abort", stop);
        resolve(v);
      },
      (e: unknown) => {
        signal.removeEventListener("abort", stop);
        reject(e instanceof Error ? e : new Error(String(e)));
      },
    );
  });
}

export class PlanExecutor {
  private undoStack: UndoFrame[] = [];
  private undoSerial = 0;
  private lastResults: readonly SpinWinner[] = [];

  sessionState() {
    const top = this.undoStack.at(-1);
    return {
      canUndo: top !== undefined,
      undoDepth: this.undoStack.length,
      undoActionType: top?.actionType ?? null,
      undoTopId: top?.id ?? null,
      hasTrustedWheelResult: this.lastResults.length > 0,
    };
  }

  clearSession(): void {
    this.undoStack = [];
    this.lastResults = [];
  }

  async execute(input: Plan, options: ExecuteOptions = {}): Promise<ExecutionResult> {
    const emit = (e: ExecutionEvent) => options.onEvent?.(e);
    const now = options.now ?? (() => new Date().toISOString());
    emit({ type: "assist:request-received" });
    const checked = checkPlan(input);
    const total = input.actions?.length ?? 0;
    const failures: Failure[] = [];
    const changed: ActionType[] = [];
    let completed = 0;
    const finish = (status: ExecutionStatus): ExecutionResult => {
      emit({ type: "assist:finished", status });
      return {
        status,
        complete: status === "completed",
        totalActions: total,
        completedActions: completed,
        failedActions: failures.length,
        failures,
        changed,
      };
    };
    if (!checked.ok) {
      failures.push({ code: checked.code, recoverable: false });
      return finish("rejected");
    }
    const steps = checked.plan.actions;
    emit({ type: "assist:plan-ready", totalActions: steps.length });
    for (const [index, step] of steps.entries()) {
      const at = { actionType: step.type, actionIndex: index, totalActions: steps.length };
      if (options.signal?.aborted) {
        emit({ type: "assist:cancelled", ...at });
        return finish("cancelled");
      }
      if (step.type === "stopExecution") return finish("stopped");
      try {
        const confirm = this.confirmationFor(step, index);
        if (confirm) {
          emit({ type: "assist:confirmation-required", ...at });
          if (!options.requestConfirmation) return finish("confirmation-required");
          let yes: boolean;
          try {
            yes = await raced(options.requestConfirmation(confirm), options.signal);
          } catch (e) {
            if (e instanceof Cancelled) throw e;
            failures.push({ ...at, code: "confirmation-failed", recoverable: false });
            break;
          }
          if (!yes) {
            emit({ type: "assist:cancelled", ...at });
            return finish("cancelled");
          }
        }
        if (options.beforeAction)
          await raced(options.beforeAction(step, index, steps.length), options.signal);
        emit({ type: "assist:action-started", ...at });
        const undoable = stepPolicy(step.type).undoable && stepPolicy(step.type).area === "wheel";
        const wheels = undoable ? trustedController("wheel-controller") : undefined;
        const before = wheels?.getStateSnapshot();
        const priorResults = this.lastResults;
        const table = await this.run(step, options.signal, now);
        completed += 1;
        if (wheels && before) {
          const after = wheels.getStateSnapshot();
          if (after !== before && JSON.stringify(after) !== JSON.stringify(before)) {
            this.undoSerial += 1;
            this.undoStack.push({
              id: this.undoSerial,
              actionType: step.type,
              snapshot: before,
              after,
              priorResults,
              resultsAfter: this.lastResults,
            });
            if (this.undoStack.length > MAX_UNDO_FRAMES) this.undoStack.shift();
          }
        }
        const policy = stepPolicy(step.type);
        if (policy.mutates && !policy.draw && step.type !== "undoLastAction")
          if (!changed.includes(step.type)) changed.push(step.type);
        emit({ type: "assist:action-completed", ...at });
        if (table) emit({ type: "assist:result-ready", ...at, trustedResult: table });
        if (options.signal?.aborted) {
          emit({ type: "assist:cancelled", ...at });
          return finish("cancelled");
        }
      } catch (e) {
        if (e instanceof Cancelled) {
          emit({ type: "assist:cancelled", ...at });
          return finish("cancelled");
        }
        const failure =
          e instanceof ActionFailure
            ? { ...at, code: e.code, recoverable: e.recoverable }
            : { ...at, code: "action-execution-failed", recoverable: false };
        failures.push(failure);
        emit({ type: "assist:action-failed", ...failure });
        if (!failure.recoverable) break;
      }
    }
    return finish(failures.length > 0 ? "failed" : "completed");
  }

  private wheelController(): WheelController {
    const c = trustedController("wheel-controller");
    if (!c) throw new ActionFailure("wheel-controller-unavailable");
    return c;
  }

  private wheelOf(step: PlanStep): QuilloWheel {
    const id = step.args.wheelId;
    const wheel = this.wheelController().getSnapshot(
      typeof id === "string" && id !== ACTIVE ? id : undefined,
    );
    if (!wheel) throw new ActionFailure("wheel-not-found");
    return wheel;
  }

  private confirmationFor(step: PlanStep, index: number): ConfirmationRequest | null {
    const policy = stepPolicy(step.type);
    const base = { actionType: step.type, actionIndex: index, affectedEntries: [] as string[] };
    if (isFairnessStep(step)) {
      const wheel = this.wheelOf(step);
      const fairness = fairnessPreview(wheel, step);
      if (fairness.changes.length === 0) return null;
      return { ...base, riskLevel: 2, affectedItem: wheel.title, reason: "odds", fairness };
    }
    if (step.type === "spinWheel") {
      const wheel = this.wheelOf(step);
      if (!wheel.settings.removeWinnerOnSpin) return null;
      return {
        ...base,
        riskLevel: 2,
        affectedItem: wheel.title,
        reason: "destructive",
        fairness: null,
      };
    }
    if (policy.confirmation !== "always") return null;
    const area = policy.area;
    const wheel = area === "wheel" || area === "slots" ? this.wheelOf(step) : null;
    const ids = (step.args.entryIds as string[] | undefined) ?? [];
    return {
      ...base,
      riskLevel: policy.risk,
      affectedItem: wheel?.title ?? "Wheel Spin",
      affectedEntries: wheel
        ? wheel.entries.filter((e) => ids.includes(e.id)).map((e) => e.text)
        : [],
      reason: "destructive",
      fairness: null,
    };
  }

  private async run(
    step: PlanStep,
    signal: AbortSignal | undefined,
    now: () => string,
  ): Promise<TrustedTable | null> {
    const a = step.args;
    const area = stepPolicy(step.type).area;
    const unavailable = UNAVAILABLE[area];
    if (unavailable) throw new ActionFailure(unavailable, true);
    const done = (w: QuilloWheel | undefined) => {
      if (!w) throw new ActionFailure("wheel-update-failed");
      return null;
    };
    switch (step.type) {
      case "navigate": {
        const nav = trustedController("navigator");
        if (!nav) throw new ActionFailure("navigation-unavailable");
        if (!(await raced(Promise.resolve(nav.navigate(String(a.destination))), signal)))
          throw new ActionFailure("unsupported-navigation-target");
        return null;
      }
      case "undoLastAction":
        this.undo(now());
        return null;
      case "createWheel":
        return done(this.wheelController().createWheel(String(a.title)));
      case "selectWheel": {
        const w = this.wheelController().selectWheelByTitle(String(a.title));
        if (!w) throw new ActionFailure("wheel-not-found", true);
        return null;
      }
      case "spinWheel":
        return this.spin(step, signal, now);
      default:
        break;
    }
    if (area !== "wheel") throw new ActionFailure("controller-unavailable", true);
    const c = this.wheelController();
    const wheel = this.wheelOf(step);
    const id = wheel.id;
    switch (step.type) {
      case "renameWheel":
        return done(c.renameWheel(id, String(a.title)));
      case "addWheelEntries": {
        const texts = a.entries as string[];
        if (wheel.entries.length + texts.length > 1000)
          throw new ActionFailure("wheel-entry-limit", true);
        return done(c.addEntries(id, texts));
      }
      case "updateWheelEntry":
        if (!wheel.entries.some((e) => e.id === a.entryId))
          throw new ActionFailure("entry-not-found", true);
        return done(c.updateEntry(id, String(a.entryId), String(a.text)));
      case "setEntryWeight":
        if (!wheel.entries.some((e) => e.id === a.entryId))
          throw new ActionFailure("entry-not-found", true);
        return done(c.patchEntry(id, String(a.entryId), { weight: Number(a.weight) }));
      case "removeWheelEntries": {
        const ids = a.entryIds as string[];
        if (!ids.some((x) => wheel.entries.some((e) => e.id === x)))
          throw new ActionFailure("entry-not-found", true);
        return done(c.removeEntries(id, ids));
      }
      case "setWinnerCount":
        return done(c.setWinnerCount(id, Number(a.count)));
      case "setReplacementMode":
        return done(c.setReplacementMode(id, a.mode === "withReplacement"));
      case "updateWheelSettings": {
        const { wheelId: _ignored, ...patch } = a;
        return done(c.updateSettings(id, patch));
      }
      case "shuffleWheelEntries":
        return done(c.shuffleEntries(id));
      case "sortWheelEntries":
        return done(c.sortEntries(id));
      case "removeDuplicateWheelEntries":
        return done(c.removeDuplicateEntries(id));
      case "removeWinners": {
        const ids = this.lastResults.filter((r) => r.wheelId === id).map((r) => r.winnerEntryId);
        if (ids.length === 0) throw new ActionFailure("no-trusted-result", true);
        return done(
          c.disableWinners(
            id,
            ids.filter((x): x is string => Boolean(x)),
          ),
        );
      }
      default:
        throw new ActionFailure("controller-unavailable", true);
    }
  }

  /** The wheel's own spin; the executor only reports what it returns. */
  private async spin(step: PlanStep, signal: AbortSignal | undefined, now: () => string) {
    const spinner = trustedController("trusted-spin-executor");
    if (!spinner) throw new ActionFailure("trusted-spin-unavailable");
    const wheel = this.wheelOf(step);
    const eligible = wheel.entries.filter((e) => e.enabled !== false && e.text.trim()).length;
    if (eligible < 2) throw new ActionFailure("wheel-needs-entries");
    // The spin is started and left to finish whatever happens; a stop only stops waiting for it,
    // and its result is still kept as the last genuine result.
    const run = spinner.execute(wheel.id).then((r) => {
      if (r.status === "completed") this.lastResults = r.results;
      return r;
    });
    const result = await raced(run, signal);
    if (result.status === "cancelled") throw new Cancelled();
    if (result.status === "failed") throw new ActionFailure(result.code);
    return {
      ref: typeof step.args.saveResultAs === "string" ? step.args.saveResultAs : `spin-${now()}`,
      kind: "wheel" as const,
      title: wheel.title,
      columns: ["Winner", "Wheel"],
      rows: result.results.map((r) => [r.winnerText, r.wheelTitle]),
      generatedAt: now(),
    };
  }

  private undo(now: string): void {
    const frame = this.undoStack.at(-1);
    if (!frame) throw new ActionFailure("nothing-to-undo", true);
    const c = this.wheelController();
    const outcome = undoWheelStore(frame.snapshot, frame.after, c.getStateSnapshot(), now);
    if (!outcome.ok) throw new ActionFailure(outcome.code, true);
    c.restoreState(outcome.state);
    this.undoStack.pop();
    if (this.lastResults === frame.resultsAfter) this.lastResults = frame.priorResults;
  }
}
