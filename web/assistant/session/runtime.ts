// One request at a time through Quillo's stages, with the grammar as the engine: slash
// commands, small talk, follow-ups, explanations, then the command grammar and its plan run by
// the executor. Every request has a generation; what a superseded one reports is ignored.
import { stateFingerprint } from "../grammar/build";
import type { ParseContext, ParseResult } from "../grammar/results";
import type { Plan } from "../plan/plan";
import { PlanExecutor, type ConfirmationRequest, type ExecutionResult } from "../executor";
import { fingerprint } from "../plan/fingerprint";
import { SAFETY_REFUSAL, understand } from "../understand";
import { analyseRequest } from "../understanding/analysis";
import type { TextRef } from "../understanding/answers";
import { isBusy, QuilloSession, type RouteRecord } from "./store";

const FAST: RouteRecord = {
  kind: "parser",
  labelKey: "quillo.route.badgeTrustedCommand",
  tooltip: "quillo.route.fastTrusted",
};
const CLARIFY: RouteRecord = {
  kind: "clarification",
  labelKey: "quillo.route.badgeClarification",
  tooltip: "quillo.route.needsClarification",
};
const RESULT: RouteRecord = {
  kind: "trusted-app-result",
  labelKey: "quillo.route.badgeTrustedResult",
  tooltip: "quillo.route.genuineEngine",
};

/** The text key for a failure code. */
export function quilloFailureMessageKey(code: string): string {
  if (code === "spin-in-progress" || code === "live-spin-in-progress")
    return "quillo.error.spinning";
  if (code === "live-guest-control") return "quillo.error.guestControl";
  if (code === "nothing-to-undo") return "quillo.noUndo";
  if (code === "undo-would-remove-spin") return "quillo.error.undoWouldRemoveSpin";
  return "quillo.error";
}

export interface RuntimeScreen {
  /** The screen as the grammar reads it, taken fresh for every request. */
  context(): ParseContext;
  /** True when the on-device model could run here (the Lite ceiling message then applies). */
  localModelAvailable(): boolean;
}

const undoPlan: Plan = {
  schemaVersion: "1",
  actions: [{ version: "1", type: "undoLastAction", args: {} }],
};

export class QuilloRuntime {
  private generation = 0;
  private controller: AbortController | null = null;
  private lastSubmitted: string | null = null;
  private pendingAnswer: ((yes: boolean) => void) | null = null;

  constructor(
    readonly session: QuilloSession,
    readonly screen: RuntimeScreen,
    readonly executor = new PlanExecutor(),
  ) {}

  private reply(reply: readonly TextRef[], route: RouteRecord = FAST) {
    this.session.addMessage({ role: "quillo", reply, route });
  }

  private status(key: string) {
    this.session.addMessage({ role: "status", reply: [{ key }] });
  }

  async submit(raw: string, options: { reviewed?: boolean } = {}): Promise<void> {
    const typed = raw.trim();
    if (!typed || isBusy(this.session.get())) return;
    const ctx = this.screen.context();
    let command = typed;
    let readAs = false;
    const open = this.session.get().clarification;
    if (
      open?.answerTemplate &&
      open.stateFingerprint === stateFingerprint(ctx) &&
      !typed.startsWith("/") &&
      !readsAsCommand(understand(typed, ctx))
    ) {
      const completed = open.answerTemplate.replace("{answer}", typed);
      if (readsAsCommand(understand(completed, ctx))) {
        command = completed;
        readAs = true;
      }
    }
    // A new request: anything an older one reports from now on is ignored.
    this.generation += 1;
    this.controller = new AbortController();
    this.lastSubmitted = command;
    this.session.addMessage({ role: "user", text: typed });
    this.session.set({
      input: "",
      progressEvents: [],
      error: null,
      clarification: null,
      pendingSteps: null,
      cancelling: false,
      activeTier: "deterministic",
      executionStatus: "parsing",
    });
    if (readAs)
      this.reply([{ key: "quillo.clarify.readAs", vars: { command } }], {
        ...FAST,
        tooltip: "quillo.route.clarifyAnswer",
      });
    const reading = understand(command, ctx);
    if (reading.stage === "slash") {
      const slash = reading.slash;
      if (slash.kind === "result") return this.dispatch(slash.result, slash.expansion, options);
      this.reply([slash.reply]);
      this.session.set({ executionStatus: "idle" });
      return;
    }
    if (
      reading.stage === "small-talk" ||
      reading.stage === "explanation" ||
      reading.stage === "troubleshooting"
    ) {
      this.reply(reading.reply);
      this.session.set({ executionStatus: "idle" });
      return;
    }
    if (reading.stage === "follow-up") {
      const last = this.session.get().memory.lastCommand;
      this.session.set({ executionStatus: "idle" });
      if (reading.followUp === "repeat" && last) {
        const again = understand(last, ctx);
        if (again.stage === "grammar") return this.dispatch(again.result, last, { reviewed: true });
      }
      return this.dispatch(
        { kind: "unsupported", reason: "unsupported-command" },
        command,
        options,
      );
    }
    this.session.set({ memory: { lastCommand: command } });
    if (reading.stage === "safety-guard") {
      this.reply(SAFETY_REFUSAL);
      this.session.set({ executionStatus: "idle" });
      return;
    }
    return this.dispatch(reading.result, command, options);
  }

  private async dispatch(result: ParseResult, command: string, options: { reviewed?: boolean }) {
    const s = this.session;
    switch (result.kind) {
      case "clarification": {
        const c = result.clarification;
        s.set({ clarification: c, executionStatus: "waiting-clarification" });
        this.reply(
          [
            {
              key: c.messageKey ?? "quillo.error",
              ...(c.messageVars ? { vars: c.messageVars } : {}),
            },
          ],
          CLARIFY,
        );
        return;
      }
      case "navigate":
        return this.run({
          schemaVersion: "1",
          actions: [{ version: "1", type: "navigate", args: { destination: result.destination } }],
        });
      case "control":
        s.set({ executionStatus: "idle" });
        if (result.control === "undo") return this.undo();
        if (result.control === "close" || result.control === "minimize") s.close();
        return;
      case "plan": {
        const analysis = analyseRequest(command);
        if (!options.reviewed && (analysis.multiTool || analysis.steps.length >= 3)) {
          s.set({
            pendingSteps: {
              command,
              steps: analysis.steps.map((x) => ({ text: x.text, tool: x.tool })),
            },
            executionStatus: "waiting-workflow-review",
          });
          this.reply([
            { key: "quillo.review.heading" },
            ...analysis.steps.map((x, i) => ({
              key: "quillo.review.line",
              vars: {
                n: i + 1,
                tool: { key: x.tool ? `quillo.tool.${x.tool}` : "quillo.review.anyTool" },
                text: x.text,
              },
            })),
          ]);
          return;
        }
        return this.run(result.plan);
      }
      case "unsupported":
        s.set({ executionStatus: "idle" });
        if (result.reason === "unsafe-command") return this.reply(SAFETY_REFUSAL);
        this.reply(
          [
            {
              key: this.screen.localModelAvailable()
                ? "quillo.engineCeilingReached"
                : "quillo.recovery.noLocal",
            },
          ],
          { ...CLARIFY, tooltip: "quillo.route.heldAtEngine" },
        );
        s.recordRoute(CLARIFY, "failed");
        return;
      default:
        s.set({ executionStatus: "idle" });
        return;
    }
  }

  /** Runs the reviewed steps. */
  confirmStepReview(): Promise<void> {
    const pending = this.session.get().pendingSteps;
    if (!pending) return Promise.resolve();
    this.session.set({ pendingSteps: null, executionStatus: "idle" });
    return this.submit(pending.command, { reviewed: true });
  }

  cancelStepReview(): void {
    this.session.set({ pendingSteps: null, executionStatus: "idle" });
  }

  private async run(plan: Plan): Promise<void> {
    const generation = this.generation;
    const signal = this.controller?.signal;
    const mine = () => generation === this.generation;
    const s = this.session;
    const topBefore = this.executor.sessionState().undoTopId;
    s.set({ activePlan: plan, executionStatus: "executing" });
    s.recordRoute(FAST, "parser");
    const result: ExecutionResult = await this.executor.execute(plan, {
      ...(signal ? { signal } : {}),
      onEvent: (event) => {
        if (!mine()) return;
        s.addProgressEvent(event);
        if (event.type === "assist:action-started")
          s.set({ currentAction: event.actionType ?? null });
        if (event.type === "assist:result-ready" && event.trustedResult) {
          s.addMessage({
            role: "quillo",
            text: event.trustedResult.title,
            table: event.trustedResult,
            route: RESULT,
          });
          s.recordRoute(RESULT, "trustedWorkflows");
        }
      },
      requestConfirmation: (request) => this.ask(request, generation),
    });
    if (!mine()) return;
    const state = this.executor.sessionState();
    s.set({
      activePlan: null,
      currentAction: null,
      confirmation: null,
      undo: {
        available: state.canUndo,
        actionType: state.undoActionType,
        ...(state.undoTopId !== null ? { topId: state.undoTopId } : {}),
      },
      pendingTrustedResult: state.hasTrustedWheelResult,
    });
    if (result.status === "completed") {
      s.set({ executionStatus: "completed" });
      const changedUndo = state.undoTopId !== topBefore && state.undoTopId !== null;
      s.addMessage({
        role: "quillo",
        reply: [{ key: "quillo.actionComplete" }],
        route: FAST,
        ...(result.changed.length > 0
          ? {
              change: {
                actions: result.changed,
                ...(changedUndo ? { undoId: state.undoTopId! } : {}),
              },
            }
          : {}),
      });
    } else if (result.status === "cancelled" || result.status === "stopped") {
      s.set({ executionStatus: "stopped" });
      this.status("quillo.cancelled");
    } else {
      const code = s.get().error ?? result.failures[0]?.code ?? "execution-failed";
      s.set({ executionStatus: "error", error: code });
      this.reply([{ key: quilloFailureMessageKey(code) }]);
    }
  }

  private ask(request: ConfirmationRequest, generation: number): Promise<boolean> {
    const stateFingerprint = fingerprint(JSON.stringify(this.screen.context()));
    const token = `quillo-confirm-${generation}-${request.actionIndex}-${stateFingerprint}`;
    this.session.set({
      confirmation: { ...request, token, stateFingerprint },
      executionStatus: "waiting-confirmation",
    });
    return new Promise<boolean>((resolve) => {
      this.pendingAnswer = (yes) => {
        this.pendingAnswer = null;
        this.session.set({ confirmation: null, ...(yes ? { executionStatus: "executing" } : {}) });
        resolve(yes);
      };
    });
  }

  /** Answers the open confirmation card; a stale screen or another token is refused. */
  resolveConfirmation(token: string, yes: boolean): void {
    const pending = this.session.get().confirmation;
    if (!pending || pending.token !== token || !this.pendingAnswer) return;
    if (yes && fingerprint(JSON.stringify(this.screen.context())) !== pending.stateFingerprint) {
      this.session.set({ error: "stale-confirmation" });
      this.pendingAnswer(false);
      return;
    }
    this.pendingAnswer(yes);
  }

  /** Stops the running request: later steps are dropped, a started spin finishes. */
  stop(): void {
    const s = this.session.get();
    if (!isBusy(s) && !s.confirmation) return;
    this.session.set({ cancelling: true });
    if (s.currentAction === "spinWheel") this.status("quillo.spinMustFinish");
    this.pendingAnswer?.(false);
    this.controller?.abort();
    this.session.set({ executionStatus: "stopped" });
  }

  async undo(): Promise<void> {
    if (!this.executor.sessionState().canUndo || isBusy(this.session.get())) {
      this.reply([{ key: "quillo.noUndo" }]);
      return;
    }
    this.generation += 1;
    this.controller = new AbortController();
    const top = this.executor.sessionState().undoTopId;
    await this.run(undoPlan);
    if (
      this.executor.sessionState().undoTopId !== top &&
      this.session.get().executionStatus === "completed"
    )
      this.status("quillo.undoSpinNote");
  }

  retry(): Promise<void> {
    return this.lastSubmitted ? this.submit(this.lastSubmitted) : Promise.resolve();
  }
}

function readsAsCommand(reading: ReturnType<typeof understand>): boolean {
  return (
    reading.stage === "grammar" &&
    (reading.result.kind === "plan" || reading.result.kind === "navigate")
  );
}
