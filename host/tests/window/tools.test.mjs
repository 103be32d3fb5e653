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

// In-app navigation through the rail, so the page is never unloaded under the probe.
async function openTool(name) {
  await host.eval(`
    const link = [...document.querySelectorAll("nav a")]
      .find((a) => a.textContent.trim() === ${JSON.stringify(name)});
    link.click();
    return true;`);
}

const click = (selector) =>
  host.eval(
    `document.querySelector(${JSON.stringify(selector)}).click(); return true;`,
  );
const present = (selector) =>
  host.poll(`return !!document.querySelector(${JSON.stringify(selector)})`);
const text = (selector) =>
  host.poll(
    `return document.querySelector(${JSON.stringify(selector)})?.textContent ?? ""`,
  );

test("Slots in the desktop window: three reels roll and every receipt checks", async () => {
  await openTool("Slots");
  await eventually("the Slots tool", () =>
    present("[data-testid=meal-builder]"),
  );
  await click("[data-testid=meal-builder]");
  await eventually("three reels", () =>
    host.poll(
      `return document.querySelectorAll("[data-testid=reel]").length === 3`,
    ),
  );
  // The shortest roll for every reel, as the duration slider sets it.
  await host.eval(`
    const slider = document.querySelector("[data-testid=slot-duration]");
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    set.call(slider, "2500");
    slider.dispatchEvent(new Event("input", { bubbles: true }));
    return true;`);
  await click("[data-testid=roll-button]");
  await eventually("the roll's result", () =>
    present("[data-testid=roll-result]"),
  );
  const winners = (await text("[data-testid=roll-winners]")).split(" · ");
  assert.equal(winners.length, 3);

  await click("[data-testid=roll-result] .receipt--set button");
  await eventually(
    "the set's check",
    async () =>
      (await text(
        "[data-testid=roll-result] .receipt--set .receipt__status",
      )) === "Every reel matches its receipt",
  );
  const verdicts = await host.eval(`
    const receipts = [...document.querySelectorAll("[data-testid=reel-receipts] .receipt")];
    for (const r of receipts) r.querySelector("button").click();
    await new Promise((resolve) => setTimeout(resolve, 100));
    return receipts.map((r) => r.querySelector(".receipt__status")?.textContent ?? "");`);
  assert.deepEqual(verdicts, Array(3).fill("Outcome matches this receipt"));
});

test("Teams in the desktop window: a split with random captains, its receipt checks", async () => {
  await openTool("Teams");
  await eventually("the Teams tool", () =>
    present("[data-testid=teams-demo-class]"),
  );
  await click("[data-testid=teams-demo-class]");
  await click("[data-testid=teams-captains-random]");
  await click("[data-testid=teams-generate]");
  await eventually("two teams", () =>
    host.poll(
      `return document.querySelectorAll("[data-testid=team-card]").length === 2`,
    ),
  );
  await click("[data-testid=split-receipt] .receipt button");
  await eventually(
    "the split's check",
    async () =>
      (await text("[data-testid=split-receipt] .receipt__status")) ===
      "Outcome matches this receipt",
  );
  const captains = await host.eval(
    `return document.querySelectorAll("[data-testid=captain-badge]").length`,
  );
  assert.equal(captains, 2);
});

test("Spin Sheet in the desktop window: rows drawn with a receipt that checks, a CSV imported through its worker", async () => {
  await openTool("Spin Sheet");
  await eventually("the Spin Sheet tool", () =>
    present("[data-testid=sheet-column]"),
  );
  // Typed the way React sees typing: the native setter, then an input event.
  await host.eval(`
    const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set;
    const values = document.querySelector("[data-testid=sheet-column] [data-testid=sheet-values]");
    set.call(values, "Amy\\nBen\\nCal");
    values.dispatchEvent(new Event("input", { bubbles: true }));
    return true;`);
  await click("[data-testid=sheet-generate]");
  await eventually("three drawn rows", () =>
    host.poll(
      `return document.querySelectorAll("[data-testid=sheet-result-table] tbody tr").length === 3`,
    ),
  );
  await click("[data-testid=sheet-result] .receipt button");
  await eventually(
    "the draw's check",
    async () =>
      (await text("[data-testid=sheet-result] .receipt__status")) ===
      "Outcome matches this receipt",
  );

  // A file chosen in the window goes through the import worker, as WebKit runs it.
  await host.eval(`
    const input = document.querySelector("[data-testid=sheet-import-input]");
    const files = new DataTransfer();
    files.items.add(new File(["Guest;Table\\nDee;1\\nEd;2\\nFay;3\\nGus;4\\n"], "guests.csv", { type: "text/csv" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    return true;`);
  await eventually("the imported rows", () =>
    host.poll(
      `return document.querySelectorAll("[data-testid=sheet-result-table] tbody tr").length === 4`,
    ),
  );
  const firstRow = await host.eval(
    `return [...document.querySelectorAll("[data-testid=sheet-result-table] tbody tr:first-child td")].map((c) => c.textContent)`,
  );
  assert.deepEqual(firstRow, ["Dee", "1"]);
});
