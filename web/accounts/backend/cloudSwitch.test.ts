import { describe, expect, it, vi } from "vitest";
import { cloudSwitchFetch, refusedWhileCloudOff } from "./cloudSwitch";

const API = "http://127.0.0.1:54321";

describe("the cloud switch", () => {
  const cases: ReadonlyArray<readonly [string, string, boolean]> = [
    ["POST", "/rest/v1/saved_items", true],
    ["PATCH", "/rest/v1/profiles?id=eq.1", true],
    ["DELETE", "/rest/v1/saved_items?id=eq.1", true],
    ["POST", "/rest/v1/rpc/sync_saved_item", true],
    ["POST", "/rest/v1/rpc/get_share_link", false],
    ["POST", "/auth/v1/token?grant_type=password", true],
    ["POST", "/auth/v1/logout", false],
    ["PUT", "/storage/v1/object/avatars/u/avatar.jpg", true],
    ["POST", "/functions/v1/anything", true],
    ["POST", "/realtime/v1/api/broadcast", true],
    ["POST", "/graphql/v1", true],
    ["GET", "/rest/v1/saved_items", false],
    ["HEAD", "/rest/v1/saved_items", false],
    ["OPTIONS", "/auth/v1/token", false],
    ["POST", "/api/delete-account", false],
  ];
  it.each(cases)("%s %s refused: %s", (method, path, refused) => {
    expect(refusedWhileCloudOff(method, `${API}${path}`)).toBe(refused);
  });

  it("answers refused requests locally with 403 cloud_mode_off and passes the rest", async () => {
    const inner = vi.fn(async () => new Response("{}", { status: 200 }));
    const guarded = cloudSwitchFetch(false, inner);
    const refused = await guarded(`${API}/rest/v1/saved_items`, { method: "POST", body: "{}" });
    expect(refused.status).toBe(403);
    expect(await refused.json()).toEqual({
      message: "Accounts are switched off on this preview. Keep using Turnaki on this device.",
      code: "cloud_mode_off",
    });
    expect(inner).not.toHaveBeenCalled();
    await guarded(new Request(`${API}/rest/v1/rpc/get_share_link`, { method: "POST" }));
    await guarded(`${API}/rest/v1/saved_items?select=*`);
    expect(inner).toHaveBeenCalledTimes(2);
    // A Request's own method counts when no init is given.
    const viaRequest = await guarded(new Request(`${API}/auth/v1/signup`, { method: "POST" }));
    expect(viaRequest.status).toBe(403);
  });
});
