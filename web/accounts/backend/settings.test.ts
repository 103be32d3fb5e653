import { describe, expect, it } from "vitest";
import {
  authRedirectTo,
  deleteAccountEndpoint,
  isGoogleAuthEnabled,
  isSupabaseConfigured,
  readBackendSettings,
} from "./settings";

describe("backend settings", () => {
  it("reads address, key and the cloud switch", () => {
    const on = readBackendSettings({
      VITE_BACKEND_URL: "http://127.0.0.1:54321/",
      VITE_BACKEND_ANON_KEY: "k",
    });
    expect(on).toEqual({ url: "http://127.0.0.1:54321", anonKey: "k", cloudOn: true });
    expect(isSupabaseConfigured(on) && isGoogleAuthEnabled(on)).toBe(true);
    const off = readBackendSettings({
      VITE_BACKEND_URL: "u",
      VITE_BACKEND_ANON_KEY: "k",
      VITE_CLOUD_MODE: "OFF",
    });
    expect(isSupabaseConfigured(off)).toBe(true);
    expect(isGoogleAuthEnabled(off)).toBe(false);
    expect(
      isSupabaseConfigured(
        readBackendSettings({ VITE_BACKEND_URL: "u", VITE_BACKEND_ANON_KEY: " " }),
      ),
    ).toBe(false);
  });

  it("returns links to this page's origin, the desktop program's private origin included", () => {
    expect(authRedirectTo({ protocol: "https:", host: "turnaki.example" })).toBe(
      "https://turnaki.example/auth/callback",
    );
    expect(authRedirectTo({ protocol: "turnaki:", host: "turnaki.localhost" })).toBe(
      "turnaki://turnaki.localhost/auth/callback",
    );
  });

  it("deletes accounts through the site's own endpoint, or the public site's from the desktop", () => {
    const site = "https://public.example";
    expect(deleteAccountEndpoint({ protocol: "http:", host: "127.0.0.1:4173" }, false, site)).toBe(
      "http://127.0.0.1:4173/api/delete-account",
    );
    expect(
      deleteAccountEndpoint({ protocol: "turnaki:", host: "turnaki.localhost" }, false, site),
    ).toBe(`${site}/api/delete-account`);
    expect(deleteAccountEndpoint({ protocol: "https:", host: "x.example" }, true, site)).toBe(
      `${site}/api/delete-account`,
    );
  });
});
