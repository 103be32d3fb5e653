import assert from "node:assert/strict";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { after, test } from "node:test";
import { Host, eventually, identity, makeHome } from "./harness.mjs";

const home = makeHome();
after(() => home.remove());

test("local storage survives a restart, kept in the per-user data folder", async () => {
  const value = `kept-${process.pid}`;
  const first = await Host.start(home);
  await first.eval(`localStorage.setItem("turnaki:window-test", ${JSON.stringify(value)})`);
  assert.deepEqual(await first.stop(), { code: 0, signal: null });

  const profile = join(home.data, identity.identifier);
  assert.ok(existsSync(profile) && readdirSync(profile).length > 0, `profile in ${profile}`);

  const second = await Host.start(home);
  try {
    assert.equal(await second.eval(`return localStorage.getItem("turnaki:window-test")`), value);
  } finally {
    await second.stop();
  }
});

// Typing into a wheel and closing the window at once: the front end keeps such writes back for a
// moment and saves them when the page is left, so closing must leave the page first.
test("an edit made just before the window closes is kept", async () => {
  const first = await Host.start(home);
  try {
    await eventually("the rail's Wheel Spin link", () =>
      first.poll(`
        const link = [...document.querySelectorAll("nav a")]
          .find((a) => a.textContent.trim() === "Wheel Spin");
        link?.click();
        return !!link;`),
    );
    await eventually("the entries box", () =>
      first.poll(
        `return !!document.querySelector("[data-testid=entries-text]")`,
      ),
    );
    await first.eval(`
      const box = document.querySelector("[data-testid=entries-text]");
      box.focus();
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")
        .set.call(box, "Kept\\nBefore\\nClosing");
      box.dispatchEvent(new Event("input", { bubbles: true }));
      return true;`);
  } finally {
    assert.deepEqual(await first.stop(), { code: 0, signal: null });
  }

  const second = await Host.start(home);
  try {
    const wheels = await second.eval(`
      const stored = JSON.parse(localStorage.getItem("turnaki:v12") ?? "null");
      return stored?.state.wheels.map((w) => w.entries.map((e) => e.text).join(",")) ?? [];`);
    assert.ok(
      wheels.includes("Kept,Before,Closing"),
      `stored wheels: ${wheels.join(" | ")}`,
    );
  } finally {
    await second.stop();
  }
});

// Closing waits for the page to be left, but a page stuck in a script never is.
test("a page that never answers does not keep the program open", async () => {
  const host = await Host.start(home);
  await host.eval(`addEventListener("beforeunload", () => { for (;;); }); return true;`);
  assert.deepEqual(await host.stop(), { code: 0, signal: null });
});
