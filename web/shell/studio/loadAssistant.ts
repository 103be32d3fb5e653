import { currentLocale, subscribeLocale } from "../../base";
import { LIBRARY_CONTROLLER_ID, createLibraryController, idleSchedule } from "../../library";
import { loadDocumentAdapters } from "../cloud/cloudWiring";
import { SHARE_CONTROLLER_ID, createShareController } from "../../share";
import { quilloTrustedSpin, quilloWheelController } from "./quilloWheel";

type AssistantModule = typeof import("../../assistant");

let pending: Promise<AssistantModule> | undefined;

/**
 * The assistant's module, loaded once, with the trusted controllers the shell wires in: the
 * library's works from the tools' documents, so it does not wait for the Library page; the share
 * links' works on the active wheel or reel and the account's short links; the wheel's edits
 * go through the wheel store and its draws through the studio's own spin.
 */
export function loadAssistant(): Promise<AssistantModule> {
  pending ??= import("../../assistant").then(
    (assistant) => {
      assistant.registerTrustedController(
        LIBRARY_CONTROLLER_ID,
        createLibraryController({ prepare: loadDocumentAdapters }),
      );
      assistant.registerTrustedController(SHARE_CONTROLLER_ID, createShareController());
      assistant.registerTrustedController("wheel-controller", quilloWheelController);
      assistant.registerTrustedController("trusted-spin-executor", quilloTrustedSpin);
      return assistant;
    },
    (error: unknown) => {
      pending = undefined;
      throw error;
    },
  );
  return pending;
}

/** Runs one step per idle period, so a long warm-up never holds the page. */
export function runInIdleSteps(
  steps: readonly (() => void)[],
  schedule: (run: () => void) => void = idleSchedule,
): void {
  let next = 0;
  const run = () => {
    const step = steps[next++];
    if (!step) return;
    try {
      step();
    } catch {
      // A table that fails to build here is built (or fails visibly) on its first request.
    }
    schedule(run);
  };
  schedule(run);
}

/**
 * The assistant comes once the studio is up and the browser is idle; its language tables for the
 * interface language follow, a step per idle period, so the first request finds them built. A
 * language chosen (or its dictionary loaded) later is warmed the same way.
 */
export function warmAssistant(): void {
  idleSchedule(
    () =>
      void loadAssistant()
        .then((assistant) => {
          const warm = () => {
            const locale = currentLocale();
            runInIdleSteps(
              assistant.warmUpSteps(assistant.isQuilloLocale(locale) ? locale : "en-GB"),
            );
          };
          warm();
          subscribeLocale(warm);
        })
        .catch(() => undefined),
  );
}
