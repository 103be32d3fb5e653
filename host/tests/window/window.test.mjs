import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, test } from "node:test";
import {
  Host,
  eventually,
  identity,
  makeHome,
  origin,
  x11,
} from "./harness.mjs";

let home;
let host;
before(async () => {
  home = makeHome();
  host = await Host.start(home);
});
after(async () => {
  await host?.stop();
  home?.remove();
});

test("the window is titled, sized and iconed as configured", () => {
  assert.match(
    x11("xprop", "-id", host.window, "_NET_WM_NAME"),
    /= "Turnaki"$/m,
  );
  // The installed desktop entry's StartupWMClass.
  assert.match(
    x11("xprop", "-id", host.window, "WM_CLASS"),
    new RegExp(`= "${identity.identifier}",`),
  );
  assert.deepEqual(host.geometry(), { width: 1280, height: 820 });
  const hints = x11("xprop", "-id", host.window, "WM_NORMAL_HINTS");
  assert.match(hints, /minimum size: 960 by 640/);
  assert.doesNotMatch(hints, /maximum size/);
  const icons = x11("xprop", "-id", host.window, "_NET_WM_ICON");
  for (const size of [16, 32, 48])
    assert.match(icons, new RegExp(`Icon \\(${size} x ${size}\\)`));
});

test("the web view fills the window and can be resized, but not below the minimum", async () => {
  assert.deepEqual(
    await host.eval("return [innerWidth, innerHeight]"),
    [1280, 820],
  );
  x11("xdotool", "windowsize", host.window, "1000", "700");
  await eventually("the larger size", () =>
    host.poll("return innerWidth === 1000 && innerHeight === 700"),
  );
  x11("xdotool", "windowsize", host.window, "500", "400");
  await eventually("the minimum size", () =>
    host.poll("return innerWidth === 960 && innerHeight === 640"),
  );
  assert.deepEqual(host.geometry(), { width: 960, height: 640 });
});

test("the start page is the front end's own build, served from the private origin", async () => {
  await eventually("the front end to start", () =>
    host.poll(`return document.documentElement.dataset.appReady === "true"`),
  );
  const built = readFileSync(
    new URL("../../../web/dist/index.html", import.meta.url),
    "utf8",
  );
  const entry = /<script type="module"[^>]* src="([^"]+)"/.exec(built)[1];
  const page = await host.eval(`return {
    href: location.href,
    hostname: location.hostname,
    title: document.title,
    entry: document.querySelector('script[type="module"]')?.getAttribute("src"),
    served: await (await fetch("/")).text(),
    rendered: document.getElementById("root")?.childElementCount ?? 0,
    secure: isSecureContext,
    bridge: typeof window[${JSON.stringify(identity.bridgeGlobal)}]?.invoke,
  }`);
  assert.equal(page.href, `${origin}/`);
  assert.equal(page.hostname, identity.privateHostName);
  assert.match(page.title, /^Turnaki/);
  assert.equal(page.entry, entry);
  assert.equal(page.served, built);
  assert.ok(page.rendered > 0, "the front end rendered into #root");
  assert.equal(page.secure, true);
  assert.equal(page.bridge, "function");
});

test("the page has the web platform the front end relies on", async () => {
  const facts = await host.eval(`
    const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode("abc"));
    const html = await (await fetch("/index.html")).text();
    const fallback = await fetch("/no/such/page");
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open("turnaki-window-test", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("s");
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    db.close();
    return {
      uuid: /^[0-9a-f-]{36}$/.test(crypto.randomUUID()),
      sha: [...new Uint8Array(digest)].slice(0, 4),
      sameOrigin: html.includes("<title>Turnaki</title>"),
      fallback: [fallback.status, fallback.headers.get("content-type")],
      indexedDB: db.name,
    };`);
  assert.deepEqual(facts, {
    uuid: true,
    sha: [0xba, 0x78, 0x16, 0xbf],
    sameOrigin: true,
    fallback: [200, "text/html"],
    indexedDB: "turnaki-window-test",
  });
});

test("zoom hot keys do not zoom the page", async () => {
  await host.eval(`
    const input = document.createElement("input");
    input.id = "turnaki-zoom-probe";
    input.style.cssText = "position:fixed;left:0;top:0;z-index:2147483647";
    document.body.append(input);
    input.focus();`);
  const before = await host.eval(
    "return [innerWidth, innerHeight, devicePixelRatio]",
  );
  x11("xdotool", "windowfocus", "--sync", host.window);
  for (const keys of [
    "ctrl+plus",
    "ctrl+equal",
    "ctrl+shift+equal",
    "ctrl+KP_Add",
    "ctrl+minus",
  ]) {
    x11("xdotool", "key", "--clearmodifiers", keys);
  }
  // A key typed after the chords: once it arrives, the chords have been handled.
  x11("xdotool", "type", "z");
  await eventually("the typed key", () =>
    host.poll(
      `return document.getElementById("turnaki-zoom-probe").value.endsWith("z")`,
    ),
  );
  assert.deepEqual(
    await host.eval("return [innerWidth, innerHeight, devicePixelRatio]"),
    before,
  );
});
