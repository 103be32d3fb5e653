import { describe, expect, test } from "vitest";
import { isStaleCache, navigationPath, offlineComment, routeRequest } from "./rules";

const ORIGIN = "https://turnaki.app";
const route = (address: string, navigate = false) =>
  routeRequest(new URL(address, ORIGIN), ORIGIN, navigate);

describe("routeRequest", () => {
  test.each([
    ["/fr/about", true, { kind: "standalonePage" }],
    ["/FR/about.html", true, { kind: "standalonePage" }],
    ["/guides/run-a-raffle/", true, { kind: "standalonePage" }],
    ["/de/wheelspin", true, { kind: "standalonePage" }],
    ["/embed/abc", true, { kind: "embed" }],
    ["/embed/abc/more", true, { kind: "appNavigation" }],
    ["/u/amy", true, { kind: "appNavigation" }],
    ["/zh-hans/about", true, { kind: "appNavigation" }],
    ["/api/sheets?url=x", true, { kind: "backend" }],
    ["/rest/v1/wheels?select=*", false, { kind: "backend" }],
    ["/rest/v1/public_templates?select=*", false, { kind: "publicRead", fresh: false }],
    [
      "https://x.supabase.co/rest/v1/usage_counters?refresh-1",
      false,
      { kind: "publicRead", fresh: true },
    ],
    ["https://cdn.example.com/a.js", false, { kind: "foreign" }],
    ["/i18n-static.js?v=9.0.0", false, { kind: "staticShared" }],
    ["/assets/Studio-abc.js", false, { kind: "asset", keep: true }],
    ["/assets/font-1.woff2", false, { kind: "asset", keep: true }],
    ["/assets/img/a.png", false, { kind: "asset", keep: false }],
    ["/i18n/fr-FR.json", false, { kind: "asset", keep: false }],
  ])("%s (navigation: %s)", (address, navigate, expected) => {
    expect(route(address, navigate)).toEqual(expected);
  });
});

test("navigation paths lose the language segment, .html and trailing slashes", () => {
  expect(navigationPath("/fr")).toBe("/");
  expect(navigationPath("/pt-pt/faq.html")).toBe("/faq");
  expect(navigationPath("/frx/about")).toBe("/frx/about");
});

test("offline answers for scripts and style sheets", () => {
  expect(offlineComment("/assets/a.css")?.body).toBe(
    "/* Turnaki offline: chrome stylesheet was not cached on this device. */",
  );
  expect(offlineComment("/assets/a.js")?.body).toBe(
    "/* Turnaki offline: chrome script was not cached on this device. */",
  );
  expect(offlineComment("/i18n/fr-FR.json")).toBeUndefined();
});

test("only older Turnaki caches are stale", () => {
  expect(isStaleCache("turnaki-v8.4.0")).toBe(true);
  expect(isStaleCache("turnaki-v8.4.0-runtime")).toBe(true);
  expect(isStaleCache("turnaki-v9.0.0")).toBe(false);
  expect(isStaleCache("turnaki-v9.0.0-runtime")).toBe(false);
  expect(isStaleCache("other-app")).toBe(false);
});
