// Share links end to end against a real turnaki-server: local links, short links with a password,
// paused and expired links, and a short link embedded in a page of another origin.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";
import { backendSite, type BackendSite } from "./support/backendSite";
import { confirmedAccount, type CloudAccount } from "./support/cloudAccount";

let site: BackendSite;
let browser: TestBrowser;
let owner: CloudAccount;

beforeAll(async () => {
  site = await backendSite();
  browser = await launchBrowser();
  owner = await confirmedAccount(site, "share");
});
afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

async function visitor(account?: CloudAccount): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
  await context.addInitScript(
    ([key, value]) => {
      if (key && localStorage.getItem(key) === null) localStorage.setItem(key, value);
      localStorage.setItem("turnaki:release-splash-seen-major:v1", "9");
    },
    [account?.sessionKey ?? "", account?.sessionValue ?? ""] as const,
  );
  const page = await context.newPage();
  await page.emulateMedia({ reducedMotion: "reduce" });
  return { context, page };
}

const at = (path: string) => new URL(path, site.url).href;

async function typeEntries(page: Page, names: readonly string[]) {
  const box = page.locator("[data-testid=entries-text]");
  await box.waitFor();
  await box.fill(names.join("\n"));
  await box.blur();
}

/** The payload text of a wheel as the share module writes it (plain JSON → UTF-8 → base64url). */
function encoded(value: unknown): string {
  return Buffer.from(JSON.stringify(value), "utf8").toString("base64url");
}

const wheelPayload = (title: string, texts: readonly string[]) => ({
  type: "wheel",
  version: 1,
  exportedAt: new Date().toISOString(),
  wheel: { id: "w1", title, entries: texts.map((text) => ({ text })), settings: {} },
  includeHistory: false,
  includeDesign: true,
  expiresAt: null,
});

describe("local links", () => {
  it("open a non-ASCII wheel read-only and remix it into the library", async () => {
    const title = "Équipe « rouge » 🎡 名前";
    const { context, page } = await visitor();
    await page.goto(at(`/share/wheel?data=${encoded(wheelPayload(title, ["Amy", "Ben", "Cal"]))}`));
    await page.locator("[data-testid=shared-view]").waitFor();
    expect(await page.locator(".shared-view__title").textContent()).toBe(title);
    expect(await page.locator(".shared-view__entries li").allTextContents()).toEqual([
      "Amy",
      "Ben",
      "Cal",
    ]);
    await page.locator("[data-testid=share-remix]").click();
    await page
      .locator("[data-testid=toast]", { hasText: "Wheel copied to your library" })
      .waitFor();
    expect(new URL(page.url()).pathname).toMatch(/\/wheelspin$/);
    await expect
      .poll(() =>
        page.evaluate(() =>
          (
            JSON.parse(localStorage.getItem("turnaki:v12") ?? "{}") as {
              state?: { wheels?: { title: string }[] };
            }
          ).state?.wheels?.map((w) => w.title),
        ),
      )
      .toContain(title);
    await context.close();
  });

  it("open a wheel payload on the slots path as a slot set that rolls with a receipt", async () => {
    const { context, page } = await visitor();
    await page.goto(at(`/share/slots?data=${encoded(wheelPayload("Reel", ["A", "B", "C"]))}`));
    await page.locator("[data-testid=shared-view][data-type=slots]").waitFor();
    await page.locator("[data-testid=share-roll]").click();
    await page.locator("[data-testid=share-outcome]").waitFor();
    await page.locator("[data-testid=share-outcome] button", { hasText: "Check" }).click();
    await page.locator("[data-testid=share-outcome] [data-receipt-status=true]").waitFor();
    await context.close();
  });

  it.each([
    ["not base64", "%%%"],
    ["JSON of the wrong shape", encoded({ type: "wheel", wheel: { id: 1 } })],
    ["a payload longer than any link offered", "A".repeat(7_000)],
  ])("show the damaged-link page for %s", async (_name, data) => {
    const { context, page } = await visitor();
    await page.goto(at(`/share/wheel?data=${data}`));
    const status = page.locator("[data-testid=share-status][data-status=damaged]");
    await status.waitFor();
    expect(await status.locator("h1").textContent()).toBe("Could not load this shared item.");
    await status.getByRole("button", { name: "Open Turnaki" }).click();
    await expect.poll(() => new URL(page.url()).pathname).toMatch(/^\/([a-z]{2}-[a-z]{2}\/?)?$/);
    await context.close();
  });
});

describe("short links", () => {
  it("are made from a synced wheel without a second cloud item, and open with the right password only", async () => {
    const { context, page } = await visitor(owner);
    await page.goto(at("/wheelspin"));
    await typeEntries(page, ["Amy", "Ben", "Cal"]);
    await page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });
    const items = async () => (await owner.sb.from("saved_items").select("id")).data?.length;
    const before = await items();
    const cloudIdOf = () =>
      page.evaluate(
        () =>
          (
            JSON.parse(localStorage.getItem("turnaki:v12") ?? "{}") as {
              state?: { activeWheelId?: string; wheels?: { id: string; cloudId?: string }[] };
            }
          ).state,
      );
    const stored = await cloudIdOf();
    const cloudId = stored?.wheels?.find((w) => w.id === stored.activeWheelId)?.cloudId;
    expect(cloudId).toBeTruthy();

    await page.locator("[data-testid=share-open]").click();
    const dialog = page.locator("[data-testid=share-dialog]");
    expect(await dialog.locator("[data-testid=share-address]").inputValue()).toContain(
      "/share/wheel?data=",
    );
    await dialog.locator("[data-testid=share-qr]").waitFor();
    await dialog.locator("[data-testid=share-password]").fill("open sesame");
    await dialog.locator("[data-testid=share-create-short]").click();
    await page.locator("[data-testid=toast]", { hasText: "Short share link created" }).waitFor();
    const address = await dialog.locator("[data-testid=share-address]").inputValue();
    expect(address).toMatch(/\/share\/[a-km-zA-HJ-NP-Z2-9]{10}$/);
    const id = address.split("/").pop()!;
    expect(await dialog.locator("[data-testid=share-embed-code]").inputValue()).toContain(
      `/embed/${id}"`,
    );
    // The link points at the wheel's existing cloud item; no copy was made.
    expect(await items()).toBe(before);
    const mine = await owner.sb.from("share_links").select("item_id").eq("id", id).single();
    expect(mine.data?.item_id).toBe(cloudId);

    // Nobody reads the protected row around the procedure.
    const { client } = await import("../server-tests/support/server");
    const anonymous = client(site.server);
    expect((await anonymous.from("share_links").select("*").eq("id", id)).data).toEqual([]);

    const guest = await visitor();
    await guest.page.goto(at(`/share/${id}`));
    const form = guest.page.locator("[data-testid=share-password-form]");
    await form.waitFor();
    expect(await guest.page.content()).not.toContain("Amy");
    await form.locator("[data-testid=share-unlock-password]").fill("wrong");
    await form.locator("[data-testid=share-unlock]").click();
    await form.getByText("That password does not match").waitFor();
    await form.locator("[data-testid=share-unlock-password]").fill("open sesame");
    await form.locator("[data-testid=share-unlock]").click();
    await guest.page.locator("[data-testid=shared-view]").waitFor();
    expect(await guest.page.locator(".shared-view__entries li").allTextContents()).toEqual([
      "Amy",
      "Ben",
      "Cal",
    ]);
    await guest.context.close();
    await context.close();
  });

  it("show the paused and expired pages, and the embed says it is not available", async () => {
    const insert = (id: string, extra: Record<string, unknown>) =>
      owner.sb.from("share_links").insert({
        id,
        item_id: null,
        owner_id: owner.userId,
        type: "wheel",
        title: "Gone",
        snapshot: wheelPayload("Gone", ["A", "B"]),
        include_results: false,
        include_design: true,
        allow_remix: true,
        is_public: true,
        expires_at: null,
        ...extra,
      });
    await insert("PausedOne2", { is_public: false });
    await insert("ExpiredOn2", { expires_at: "2020-01-01T00:00:00.000Z" });
    const { context, page } = await visitor();
    await page.goto(at("/share/PausedOne2"));
    await page.getByRole("heading", { name: "This share is paused" }).waitFor();
    await page.goto(at("/s/ExpiredOn2"));
    await page.getByRole("heading", { name: "This share link has expired" }).waitFor();
    await page.goto(at("/share/NoSuchLnk2"));
    await page.getByRole("heading", { name: "Share not found." }).waitFor();
    await page.goto(at("/embed/PausedOne2"));
    await page.getByText("This Turnaki wheel isn't available.").waitFor();
    await context.close();
  });
});

describe("an embed on another origin", () => {
  let host: Server;
  afterAll(() => new Promise<void>((resolve) => host?.close(() => resolve())));

  it("spins inside the frame and its receipt Checks", async () => {
    const { data } = await owner.sb
      .from("share_links")
      .insert({
        id: "EmbedMe234",
        item_id: null,
        owner_id: owner.userId,
        type: "wheel",
        title: `Quiz <b>"night"</b>`,
        snapshot: wheelPayload("Quiz", ["Amy", "Ben", "Cal", "Dee"]),
        include_results: false,
        include_design: true,
        allow_remix: true,
        is_public: true,
        expires_at: null,
      })
      .select()
      .single();
    expect(data).not.toBeNull();
    const frameSrc = at("/embed/EmbedMe234");
    host = createServer((_req, res) => {
      res.writeHead(200, { "content-type": "text/html" });
      res.end(
        `<!doctype html><title>Blog</title><iframe src="${frameSrc}" width="100%" height="540"></iframe>`,
      );
    });
    await new Promise<void>((resolve) => host.listen(0, "127.0.0.1", resolve));
    const hostUrl = `http://127.0.0.1:${(host.address() as AddressInfo).port}/`;
    expect(new URL(hostUrl).origin).not.toBe(new URL(site.url).origin);

    const { context, page } = await visitor();
    await page.goto(hostUrl);
    const frame = page.frameLocator("iframe");
    await frame.locator("[data-testid=embed-view]").waitFor();
    expect(await frame.locator("h1").textContent()).toBe(`Quiz <b>"night"</b>`);
    await frame.locator("[data-testid=embed-spin]").click();
    const outcome = frame.locator("[data-testid=share-outcome]");
    await outcome.waitFor({ timeout: 30_000 });
    expect(await outcome.locator(".share-outcome__winner").textContent()).toMatch(
      /^🎉 (Amy|Ben|Cal|Dee)$/,
    );
    await outcome.getByRole("button", { name: "Check" }).click();
    await outcome.locator("[data-receipt-status=true]").waitFor();
    await context.close();
  });
});
