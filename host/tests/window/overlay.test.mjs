import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { Host, eventually, makeHome } from "./harness.mjs";

let home;
let host;
before(async () => {
  home = makeHome();
  host = await Host.start(home);
  await eventually("the rail", () =>
    host.poll(`return !!document.querySelector("nav a")`),
  );
});
after(async () => {
  await host?.stop();
  home?.remove();
});

// A second channel object in the same page stands in for the control panel's window: the
// desktop program has one window, and a broadcast reaches every other object of its name.
const send = (command) =>
  host.eval(`
    const channel = new BroadcastChannel("turnaki-stream-v1");
    channel.postMessage({ ...${JSON.stringify(command)}, at: Date.now() });
    channel.close();
    return true;`);

// In-app navigation, so the page (and the probe in it) stays.
const go = (path) =>
  host.eval(`
    history.pushState(null, "", ${JSON.stringify(path)});
    dispatchEvent(new PopStateEvent("popstate"));
    return true;`);

test("the stream overlay hears its channel in the desktop window's web view", async () => {
  await go("/wheelspin");
  await eventually("the entries", () =>
    host.poll(`return !!document.querySelector("[data-testid=entries-text]")`),
  );
  await host.eval(`
    const area = document.querySelector("[data-testid=entries-text]");
    area.focus();
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(
      area,
      "Ann\\nBo\\nCy",
    );
    area.dispatchEvent(new Event("input", { bubbles: true }));
    area.blur();
    return true;`);
  await eventually("three slices", () =>
    host.poll(
      `return !!document.querySelector('.wheel-canvas[data-slices="3"]')`,
    ),
  );
  await go("/overlay");
  await eventually("the overlay's wheel", () =>
    host.poll(
      `return !!document.querySelector('.stream-overlay .wheel-canvas[data-slices="3"]')`,
    ),
  );
  assert.equal(await host.eval(`return typeof BroadcastChannel`), "function");

  await send({ type: "set-transparent", value: true });
  await eventually("the transparent page", () =>
    host.poll(
      `return document.documentElement.dataset.overlayChrome === "transparent"`,
    ),
  );
  assert.equal(
    await host.eval(`return getComputedStyle(document.body).backgroundColor`),
    "rgba(0, 0, 0, 0)",
  );

  await send({ type: "spin" });
  const winner = await eventually("a winner", () =>
    host.poll(
      `return document.querySelector("[data-testid=overlay-winner]")?.textContent ?? ""`,
    ),
  );
  const stored = await eventually("the recorded spin", () =>
    host.poll(`
      const state = JSON.parse(localStorage.getItem("turnaki:v12") ?? "null")?.state;
      const wheel = state?.wheels.find((w) => w.id === state.activeWheelId);
      return wheel?.history.length ? JSON.stringify(wheel.history.map((h) => h.winnerText)) : "";`),
  );
  assert.deepEqual(JSON.parse(stored), [winner]);

  await send({ type: "hide" });
  await eventually("the hidden overlay", () =>
    host.poll(
      `return document.querySelector("[data-testid=stream-overlay]")?.dataset.hidden === "true"`,
    ),
  );
  const state = JSON.parse(
    await host.eval(`return localStorage.getItem("turnaki:stream-overlay:v1")`),
  );
  assert.deepEqual(
    {
      hidden: state.hidden,
      transparent: state.transparent,
      winnerText: state.winnerText,
    },
    { hidden: true, transparent: true, winnerText: winner },
  );
});
