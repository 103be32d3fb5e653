import { describe, expect, it } from "vitest";
import {
  authRedirectTo,
  deleteAccountEndpoint,
  isGoogleAuthEnabled,
  isSupabaseConfigured,
  mailRedirectTo,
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

  it("sends mailed links to the public web site from the desktop program", () => {
    const desktop = { protocol: "turnaki:", host: "turnaki.localhost" };
    expect(mailRedirectTo(true, desktop, "https://public.example")).toBe(
      "https://public.example/auth/callback",
    );
    expect(mailRedirectTo(false, { protocol: "http:", host: "127.0.0.1:4173" })).toBe(
      "http://127.0.0.1:4173/auth/callback",
    );
  });

  it("deletes accounts at the backend that holds them", () => {
    const settings = readBackendSettings({
      VITE_BACKEND_URL: "https://api.example/",
      VITE_BACKEND_ANON_KEY: "k",
    });
    expect(deleteAccountEndpoint(settings)).toBe("https://api.example/api/delete-account");
  });
});
