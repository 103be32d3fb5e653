// The session store: the conversation, the execution status and every pending decision, one per
// page and observable. The conversation lives in memory only.
import type { ActionType } from "../plan/steps";
import type { Plan } from "../plan/plan";
import type { ClarificationRequest } from "../grammar/results";
import type { ConfirmationRequest, ExecutionEvent, TrustedTable } from "../executor";
import type { TextRef } from "../understanding/answers";

export const MAX_MESSAGES = 80;
export const MAX_PROGRESS = 100;

export type SessionStatus =
  | "idle"
  | "parsing"
  | "navigating"
  | "executing"
  | "waiting-confirmation"
  | "waiting-clarification"
  | "waiting-workflow-review"
  | "waiting-cloud-boost"
  | "completed"
  | "stopped"
  | "error";

const BUSY: ReadonlySet<SessionStatus> = new Set([
  "parsing",
  "navigating",
  "executing",
  "waiting-confirmation",
]);

export type RouteKind =
  | "parser"
  | "local-specialist"
  | "cloud-workers-ai"
  | "clarification"
  | "safe-fallback"
  | "trusted-app-result";

export interface RouteRecord {
  readonly kind: RouteKind;
  readonly labelKey: string;
  readonly tooltip: string;
}

export interface QuilloMessage {
  readonly id: string;
  readonly role: "user" | "quillo" | "status";
  /** The typed text for the user's own messages; replies are text keys. */
  readonly text?: string;
  readonly reply?: readonly TextRef[];
  readonly route?: RouteRecord;
  readonly table?: TrustedTable;
  readonly change?: { readonly actions: readonly ActionType[]; readonly undoId?: number };
}

export interface PendingConfirmation extends ConfirmationRequest {
  readonly token: string;
  readonly stateFingerprint: string;
}

export interface PendingSteps {
  readonly command: string;
  readonly steps: readonly { readonly text: string; readonly tool: string | null }[];
}

export interface RouteDiagnostics {
  readonly parser: number;
  readonly local: number;
  readonly localAbstain: number;
  readonly localMalformed: number;
  readonly cloudBoost: number;
  readonly cloudMalformed: number;
  readonly trustedWorkflows: number;
  readonly failed: number;
}

export interface SessionState {
  readonly isOpen: boolean;
  readonly input: string;
  readonly messages: readonly QuilloMessage[];
  readonly executionStatus: SessionStatus;
  readonly activePlan: Plan | null;
  readonly currentAction: ActionType | null;
  readonly progressEvents: readonly ExecutionEvent[];
  readonly confirmation: PendingConfirmation | null;
  readonly clarification: ClarificationRequest | null;
  readonly cancelling: boolean;
  readonly undo: {
    readonly available: boolean;
    readonly actionType: ActionType | null;
    readonly topId?: number;
  };
  readonly mode: "quick" | "showMe" | "guideMe";
  readonly error: string | null;
  readonly pendingTrustedResult: boolean;
  readonly activeTier: "deterministic" | "local-model" | "byok" | "cloud-boost";
  readonly routeDiagnostics: RouteDiagnostics;
  readonly lastRoute: RouteRecord | null;
  readonly pendingSteps: PendingSteps | null;
  readonly memory: { readonly lastCommand: string | null };
}

const NO_COUNTS: RouteDiagnostics = {
  parser: 0,
  local: 0,
  localAbstain: 0,
  localMalformed: 0,
  cloudBoost: 0,
  cloudMalformed: 0,
  trustedWorkflows: 0,
  failed: 0,
};

export const INITIAL_SESSION: SessionState = {
  isOpen: false,
  input: "",
  messages: [],
  executionStatus: "idle",
  activePlan: null,
  currentAction: null,
  progressEvents: [],
  confirmation: null,
  clarification: null,
  cancelling: false,
  undo: { available: false, actionType: null },
  mode: "quick",
  error: null,
  pendingTrustedResult: false,
  activeTier: "deterministic",
  routeDiagnostics: NO_COUNTS,
  lastRoute: null,
  pendingSteps: null,
  memory: { lastCommand: null },
};

export const isBusy = (s: SessionState) => BUSY.has(s.executionStatus);

// Message ids grow for the whole page and are never reused, even after the oldest are dropped.
let messageCounter = 0;

export class QuilloSession {
  private state: SessionState = INITIAL_SESSION;
  private readonly listeners = new Set<(s: SessionState) => void>();

  get(): SessionState {
    return this.state;
  }

  subscribe(listener: (s: SessionState) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  set(patch: Partial<SessionState>): void {
    this.state = { ...this.state, ...patch };
    for (const l of this.listeners) l(this.state);
  }

  open(): void {
    this.set({ isOpen: true });
  }

  close(): void {
    this.set({ isOpen: false, confirmation: null, clarification: null });
  }

  addMessage(message: Omit<QuilloMessage, "id">): QuilloMessage {
    messageCounter += 1;
    const full = { ...message, id: `quillo-message-${messageCounter}` };
    this.set({
      messages: [...this.state.messages, full].slice(-MAX_MESSAGES),
      ...(full.route ? { lastRoute: full.route } : {}),
    });
    return full;
  }

  ensureGreeting(reply: TextRef): void {
    if (this.state.messages.length > 0) return;
    this.addMessage({
      role: "quillo",
      reply: [reply],
      route: {
        kind: "parser",
        labelKey: "quillo.route.badgeLocalCommand",
        tooltip: "quillo.route.handledWithoutModel",
      },
    });
  }

  addProgressEvent(event: ExecutionEvent): void {
    this.set({ progressEvents: [...this.state.progressEvents, event].slice(-MAX_PROGRESS) });
  }

  recordRoute(route: RouteRecord, counter?: keyof RouteDiagnostics): void {
    const counts = counter
      ? { ...this.state.routeDiagnostics, [counter]: this.state.routeDiagnostics[counter] + 1 }
      : this.state.routeDiagnostics;
    this.set({ lastRoute: route, routeDiagnostics: counts });
  }

  resetExecution(): void {
    this.set({
      executionStatus: "idle",
      activePlan: null,
      currentAction: null,
      progressEvents: [],
      confirmation: null,
      clarification: null,
      cancelling: false,
      error: null,
      pendingSteps: null,
      activeTier: "deterministic",
    });
  }
}
