import { describe, expect, it } from "vitest";
import { createBackendClient } from "./client";
import { CLOUD_OFF_MESSAGE } from "./cloudSwitch";

function memoryStorage(): Storage {
  const map = new Map<string, string>();
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    key: (i) => [...map.keys()][i] ?? null,
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, v),
    removeItem: (k) => void map.delete(k),
  };
}

// Node 20 has no WebSocket, which the client's realtime part wants to exist; none is opened here.
if (typeof globalThis.WebSocket === "undefined") {
  globalThis.WebSocket = class {
    constructor() {
      throw new Error("no realtime in this test");
    }
  } as unknown as typeof WebSocket;
}

describe("the shared client with the cloud switch off", () => {
  // Nothing listens on port 9: a request that reached the network would fail differently.
  const settings = { url: "http://127.0.0.1:9", anonKey: "public-key", cloudOn: false };

  it("gets cloud_mode_off for writes and sign-in, and still sends get_share_link", async () => {
    const client = (await createBackendClient(settings, memoryStorage()))!;
    const insert = await client.from("saved_items").insert({ title: "x" });
    expect(insert.status).toBe(403);
    expect(insert.error).toMatchObject({ code: "cloud_mode_off", message: CLOUD_OFF_MESSAGE });
    const signIn = await client.auth.signInWithPassword({ email: "a@example.com", password: "x" });
    expect(signIn.error?.message).toBe(CLOUD_OFF_MESSAGE);
    const share = await client.rpc("get_share_link", { p_id: "abc", p_password: null });
    expect(share.error?.code).not.toBe("cloud_mode_off");
  });

  it("has no client without an address or key", async () => {
    expect(await createBackendClient({ ...settings, url: "" })).toBeNull();
  });
});
