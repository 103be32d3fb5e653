// The window opens in the page's own background colour, following the stored theme, so no frame
// of another colour (the toolkit's grey, the web view's white) is ever on screen.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { Host, eventually, identity, makeHome } from "./harness.mjs";

const hex = (rgb, at) =>
  "#" +
  [0, 1, 2].map((i) => rgb[at + i].toString(16).padStart(2, "0")).join("");

// The shot's colour when every pixel has it, else null.
function uniformColour({ rgb }) {
  for (let at = 3; at < rgb.length; at += 3 * 7) {
    for (let i = 0; i < 3; i++)
      if (Math.abs(rgb[at + i] - rgb[i]) > 2) return null;
  }
  return hex(rgb, 0);
}

// The window as soon as it is on screen: one flat colour, whatever it is, never black (an X
// window that GTK has not drawn yet shows black under Xvfb unless it has a background of its own).
function firstFrame(host) {
  const colour = uniformColour(host.screenshot());
  assert.ok(colour, "the window shows one colour before any page exists");
  assert.notEqual(colour, "#000000");
  return colour;
}

// Loads the page, looking at the window until the front end is up: every frame that is one flat
// colour must be `expected`. Returns the page's own root background.
async function loadWatching(host, expected) {
  await host.eval("!load");
  const flat = new Set();
  await eventually("the front end", async () => {
    const colour = uniformColour(host.screenshot());
    if (colour) flat.add(colour);
    return host.poll(
      `return document.documentElement.dataset.appReady === "true"`,
    );
  });
  assert.deepEqual(
    [...flat].filter((c) => c !== expected),
    [],
    "no flat frame of another colour",
  );
  return pageBackground(host);
}

async function pageBackground(host) {
  const css = await host.eval(
    "return getComputedStyle(document.documentElement).backgroundColor",
  );
  return hex(css.match(/\d+/g).map(Number), 0);
}

let home;
let host;
before(() => {
  home = makeHome();
});
after(async () => {
  await host?.stop();
  home?.remove();
});

test("a first start opens in the default theme's background, and so does the page", async () => {
  host = await Host.start(home, { hold: true });
  const first = firstFrame(host);
  assert.equal(await loadWatching(host, first), first);
});

test("after the dark theme is chosen, the next start opens in the dark background", async () => {
  const light = await pageBackground(host);
  await host.eval(`localStorage.setItem("turnaki:theme", "dark");
    setTimeout(() => location.reload(), 0);`);
  await eventually("the dark page", () =>
    host.poll(`return document.documentElement.dataset.theme === "dark"
      && document.readyState === "complete"`),
  );
  const dark = await pageBackground(host);
  assert.notEqual(dark, light, "the themes differ in background");
  // The host keeps the colour beside the profile as soon as the page shows it.
  const kept = join(home.data, identity.identifier, "window-background");
  await eventually("the kept colour", () => {
    try {
      return readFileSync(kept, "utf8").trim() === dark;
    } catch {
      return false;
    }
  });
  await host.stop();

  host = await Host.start(home, { hold: true });
  assert.equal(firstFrame(host), dark);
  assert.equal(await loadWatching(host, dark), dark);
});
