import { getBackendClient, onSessionChange, registerBeforeSignOut } from "../../accounts";
import {
  flushCloudSync,
  registerDocumentAdapter,
  setCloudClient,
  setCloudUser,
  startCloudSync,
} from "../../library";
import { wheelCloudAdapter } from "../../wheel";

let adaptersLoading: Promise<void> | undefined;

/** Sheets and Teams live in lazily loaded tools; sync and the Library load their stores. */
export function loadDocumentAdapters(): Promise<void> {
  registerDocumentAdapter(wheelCloudAdapter);
  adaptersLoading ??= Promise.all([import("../../tools/sheet"), import("../../tools/teams")]).then(
    ([sheet, teams]) => {
      registerDocumentAdapter(sheet.sheetCloudAdapter);
      registerDocumentAdapter(teams.teamsCloudAdapter);
    },
  );
  return adaptersLoading;
}

let wired = false;

/**
 * Connects cloud sync to the session: the shared backend client, the signed-in user (after every
 * tool's documents are known, so the sign-in import sees them all) and the flush before sign-out.
 */
export function wireCloudSync(): void {
  if (wired) return;
  wired = true;
  registerDocumentAdapter(wheelCloudAdapter);
  startCloudSync();
  registerBeforeSignOut(() => flushCloudSync());
  let latest: string | null = null;
  onSessionChange((snapshot) => {
    const userId = snapshot.userId ?? null;
    if (userId === latest) return;
    latest = userId;
    if (!userId) {
      setCloudUser(null);
      return;
    }
    void Promise.all([getBackendClient(), loadDocumentAdapters()]).then(([client]) => {
      if (latest !== userId) return;
      setCloudClient(client);
      setCloudUser({ id: userId });
    });
  });
}
