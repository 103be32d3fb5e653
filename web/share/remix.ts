import { navigate, t, TOOL_PATHS } from "../base";
import { showToast } from "../ui";
import { cloudSession, saveCloudItem, signedInUser } from "../library";
import { useWheelLibrary } from "../wheel";
import type { SharePayload } from "./payload";

function openTool(payload: SharePayload): void {
  navigate(payload.type === "slots" ? TOOL_PATHS.slots : TOOL_PATHS.wheel);
}

const importShared = (payload: SharePayload, link?: { cloudId: string; cloudUpdatedAt: string }) =>
  useWheelLibrary.getState().importWheel(payload.wheel, {
    keepHistory: payload.includeHistory,
    fallbackTitle: t("share.sharedItem"),
    ...link,
  });

/** A local link's item copied into this device's library, then its tool opens. */
export function remixLocal(payload: SharePayload): boolean {
  if (!importShared(payload)) {
    showToast(t("common.error"), "error");
    return false;
  }
  openTool(payload);
  showToast(t(payload.type === "slots" ? "share.slotSetCopied" : "share.wheelCopied"), "success");
  return true;
}

/** A short link's item: a new cloud item when signed in (kept locally if that fails). */
export async function remixShort(payload: SharePayload, title: string): Promise<boolean> {
  const user = signedInUser();
  if (!user) {
    if (!importShared(payload)) return remixFailed();
    showToast(t("share.copiedToDevice"), "success");
    openTool(payload);
    return true;
  }
  try {
    const item = await saveCloudItem(cloudSession.getState().backend, {
      ownerId: user.id,
      type: payload.type === "slots" ? "slot" : "wheel",
      title,
      config: payload.wheel,
    });
    if (!importShared(payload, { cloudId: item.id, cloudUpdatedAt: item.updated_at })) {
      return remixFailed();
    }
    showToast(t("share.copiedToCloud"), "success");
  } catch {
    if (!importShared(payload)) return remixFailed();
    showToast(t("share.cloudCopyFailed"), "error", 6000);
  }
  openTool(payload);
  return true;
}

function remixFailed(): false {
  showToast(t("common.error"), "error");
  return false;
}
