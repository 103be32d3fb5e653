import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import {
  encodeReceiptLink,
  freshWitness,
  lengthPrefixedJoin,
  receiptCandidates,
  recordedWinners,
  type ReceiptBundle,
} from "../engine";
import { base64UrlDecode, base64UrlEncode } from "../engine/base64url";
import { launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

/** Ten sheet rows, three drawn without repeats, as the front end's engine records them. */
function rowDraw(): ReceiptBundle {
  const inputs = Array.from({ length: 10 }, (_, i) =>
    lengthPrefixedJoin([`Name ${i + 1}`, i % 2 ? "Maths" : "", `${i + 1}0`]),
  );
  const options = { winnerCount: 3, allowRepeats: false };
  const bundle: ReceiptBundle = { inputs, options, kind: "sheet-rows", record: {} as never };
  bundle.record = recordedWinners(freshWitness(), receiptCandidates(bundle), options).record;
  return bundle;
}

/** The link with its JSON edited: what someone tampering with a shared link would do. */
function edited(bundle: ReceiptBundle, edit: (json: Record<string, unknown>) => void): string {
  const encoded = encodeReceiptLink(bundle).slice("#receipt=".length);
  const json = JSON.parse(new TextDecoder().decode(base64UrlDecode(encoded))) as Record<
    string,
    unknown
  >;
  edit(json);
  return `#receipt=${base64UrlEncode(new TextEncoder().encode(JSON.stringify(json)))}`;
}

async function openVerify(fragment: string): Promise<Page> {
  const { page } = await browser.open(`/verify${fragment}`);
  await page.waitForSelector("[data-testid=verify-page]");
  return page;
}

const rows = (page: Page) => page.locator("[data-testid=receipt-rows] li");
const marked = (page: Page) =>
  page.locator("[data-testid=receipt-rows] li[data-mismatched=true]").count();

describe("receipt links", () => {
  test("a pick's Check it on Verify fairness opens the page and every row matches", async () => {
    const { context, page } = await browser.open("/teams");
    await page.click("[data-testid=teams-demo-class]");
    await page.click("[data-testid=teams-pick]");
    const picked = page.locator("[data-testid=teams-picked]");
    const name = (await picked.locator(".teams-picked__name").textContent())
      ?.replace(/^Picked:\s*/, "")
      .trim();
    const [tab] = await Promise.all([
      context.waitForEvent("page"),
      picked.locator("[data-testid=check-on-verify]").click(),
    ]);
    const check = tab.locator("[data-testid=receipt-check]");
    await check.waitFor();
    expect(await check.getAttribute("data-valid")).toBe("true");
    expect(await tab.locator(".verify-verdict").textContent()).toBe(
      "Every row matches this receipt",
    );
    const row = tab.locator("[data-testid=receipt-rows] li");
    expect(await row.count()).toBe(1);
    expect(await row.textContent()).toMatch(new RegExp(`^1st · Row \\d+ · ${name}$`));
  });

  test("rows drawn by the engine match; tampered copies are refused and marked", async () => {
    const bundle = rowDraw();
    const page = await openVerify(encodeReceiptLink(bundle));
    expect(await page.locator("[data-testid=receipt-check]").getAttribute("data-valid")).toBe(
      "true",
    );
    const first = Number(bundle.record.outcome[0]);
    expect(await rows(page).nth(0).textContent()).toBe(
      `1st · Row ${first + 1} · Name ${first + 1} · ${first % 2 ? "Maths · " : ""}${first + 1}0`,
    );
    expect(await page.locator("[data-testid=receipt-commitment]").textContent()).toBe(
      `${bundle.record.commitment.slice(0, 24)}…`,
    );
    expect(await marked(page)).toBe(0);

    // One changed cell: the input digest no longer matches, so every drawn row is marked.
    const drawnRow = bundle.record.outcome[1]!;
    await page.goto(
      new URL(
        `/verify${edited(bundle, (j) => {
          (j.inputs as string[])[Number(drawnRow)] = lengthPrefixedJoin(["Someone else"]);
        })}`,
        page.url(),
      ).href,
    );
    await page.waitForSelector("[data-testid=receipt-check][data-valid=false]");
    expect(await page.locator(".verify-verdict").textContent()).toBe(
      "This receipt does not match these rows",
    );
    expect(await marked(page)).toBe(3);

    // One changed outcome index: exactly that row is marked.
    const unused = [...Array(10).keys()].find((i) => !bundle.record.outcome.includes(String(i)))!;
    await page.goto(
      new URL(
        `/verify${edited(bundle, (j) => {
          (j.record as { outcome: string[] }).outcome[2] = String(unused);
        })}`,
        page.url(),
      ).href,
    );
    await page.waitForSelector("[data-testid=receipt-check][data-valid=false]");
    expect(
      await page
        .locator("[data-testid=receipt-rows] li")
        .evaluateAll((els) => els.map((e) => e.getAttribute("data-mismatched"))),
    ).toEqual(["false", "false", "true"]);
  });

  test.each([
    ["garbage", "#receipt=%%%not-base64"],
    ["truncated", encodeReceiptLink(rowDraw()).slice(0, 200)],
    ["valid Base64 of non-JSON", `#receipt=${base64UrlEncode(new TextEncoder().encode("hello"))}`],
    [
      "one row over the 10,000-row limit",
      edited(rowDraw(), (j) => {
        j.inputs = new Array(10_001).fill("x");
      }),
    ],
  ])("a link with %s is unreadable, stores nothing and leaves the lab working", async (_, link) => {
    const page = await openVerify(link);
    await page.waitForSelector("[data-testid=receipt-check] [role=alert]");
    expect(await page.locator("[role=alert]").textContent()).toBe(
      "This receipt link can't be read. Open it again from the draw.",
    );
    expect(await page.locator("[data-testid=fairness-lab]").isVisible()).toBe(true);
    const stored = await page.evaluate(() =>
      Object.keys(localStorage).filter((k) => (localStorage.getItem(k) ?? "").includes("receipt")),
    );
    expect(stored).toEqual([]);
  });
});

describe("fairness lab", () => {
  test("a run over the active wheel shows its verdict and its chart", async () => {
    const { page } = await browser.open("/wheelspin");
    await page.fill("[data-testid=entries-text]", ["Ann", "Bo", "Cy", "Di"].join("\n"));
    await page.locator("[data-testid=entries-text]").blur();
    await page.waitForSelector('.wheel-canvas[data-slices="4"]');
    await page.goto(new URL("/verify", page.url()).href);
    const run = page.locator("[data-testid=lab-run]");
    expect(await run.textContent()).toBe("Run 10,000 spins");
    await run.click();
    const result = page.locator("[data-testid=lab-result]");
    await result.waitFor({ timeout: 30_000 });
    expect(await page.locator("[data-testid=lab-spins]").textContent()).toBe("10,000");
    const bars = page.locator("[data-testid=lab-bar]");
    expect(await bars.count()).toBe(4);
    const counts = await bars.locator(".lab-chart__count").allTextContents();
    const observed = counts.map((c) => Number(c.split(" / ")[0]!.replace(/,/g, "")));
    expect(observed.reduce((a, b) => a + b, 0)).toBe(10000);
    expect(counts.every((c) => c.endsWith(" / 2,500"))).toBe(true);
    // The tallest bar is full width; the others in proportion.
    const fractions = await bars
      .locator(".lab-chart__observed")
      .evaluateAll((els) => els.map((e) => Number(e.getAttribute("data-fraction"))));
    expect(fractions[0]).toBe(1);
    expect(fractions[3]).toBeCloseTo(observed[3]! / observed[0]!, 3);
  });
});

describe("share card", () => {
  test("a winner's card downloads with its name, the same bytes twice", async () => {
    const { page } = await browser.open("/wheelspin");
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.fill("[data-testid=entries-text]", ["Zoë Ann", "Bo"].join("\n"));
    await page.locator("[data-testid=entries-text]").blur();
    await page.waitForSelector('.wheel-canvas[data-slices="2"]');
    await page.click("[data-testid=spin-button]");
    const winner = page.locator("[data-testid=result-winner]");
    await winner.waitFor();
    const name = await winner.textContent();
    await page.getByRole("button", { name: "Share card" }).first().click();
    const dialog = page.locator("dialog[open]");
    await dialog.locator("[data-testid=share-card-preview] canvas").waitFor();

    const download = async () => {
      const [file] = await Promise.all([
        page.waitForEvent("download"),
        dialog.getByRole("button", { name: "Download" }).click(),
      ]);
      return { name: file.suggestedFilename(), bytes: readFileSync((await file.path())!) };
    };
    const first = await download();
    const second = await download();
    expect(first.name).toBe(name === "Bo" ? "turnaki-bo-square.png" : "turnaki-zo-ann-square.png");
    expect(first.bytes.subarray(1, 4).toString()).toBe("PNG");
    expect(first.bytes.readUInt32BE(16)).toBe(1080);
    expect(second.bytes.equals(first.bytes)).toBe(true);

    // Another format is another picture, at its own size.
    await dialog.locator("[data-format=story]").click();
    const story = await download();
    expect(story.name).toMatch(/-story\.png$/);
    expect(story.bytes.readUInt32BE(20)).toBe(1920);
  });
});
