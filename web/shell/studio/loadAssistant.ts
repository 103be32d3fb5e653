import { LIBRARY_CONTROLLER_ID, createLibraryController, idleSchedule } from "../../library";
import { loadDocumentAdapters } from "../cloud/cloudWiring";

type AssistantModule = typeof import("../../assistant");

let pending: Promise<AssistantModule> | undefined;

/**
 * The assistant's module, loaded once, with the trusted controllers the shell wires in: the
 * library's works from the tools' documents, so it does not wait for the Library page.
 */
export function loadAssistant(): Promise<AssistantModule> {
  pending ??= import("../../assistant").then(
    (assistant) => {
      assistant.registerTrustedController(
        LIBRARY_CONTROLLER_ID,
        createLibraryController({ prepare: loadDocumentAdapters }),
      );
      return assistant;
    },
    (error: unknown) => {
      pending = undefined;
      throw error;
    },
  );
  return pending;
}

/** The assistant comes once the studio is up and the browser is idle. */
export function warmAssistant(): void {
  idleSchedule(() => void loadAssistant().catch(() => undefined));
}
