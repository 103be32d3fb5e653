// Cloud sync end to end against a real turnaki-server: two browser contexts as two devices of one
// account editing the same wheel offline, and saves whose answers are lost on the way back.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";
import { backendSite, type BackendSite } from "./support/backendSite";
import { confirmedAccount, type CloudAccount } from "./support/cloudAccount";

let site: BackendSite;
let browser: TestBrowser;

beforeAll(async () => {
  site = await backendSite();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

/** A device: its own browser context, signed in as the account from the first page load on. */
async function device(account: CloudAccount): Promise<{
  context: BrowserContext;
  page: Page;
}> {
  const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
  await context.addInitScript(
    ([key, value]) => {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
      localStorage.setItem("turnaki:release-splash-seen-major:v1", "9");
    },
    [account.sessionKey, account.sessionValue] as const,
  );
  const page = await context.newPage();
  await page.emulateMedia({ reducedMotion: "reduce" });
  return { context, page };
}

interface StoredWheel {
  title: string;
  entries: { text: string }[];
  cloudId?: string;
}
const storedWheels = (page: Page) =>
  page.evaluate(() => {
    const text = localStorage.getItem("turnaki:v12");
    return (
      text ? (JSON.parse(text) as { state: { wheels: StoredWheel[] } }).state.wheels : []
    ).map((w) => ({
      title: w.title,
      texts: w.entries.map((e) => e.text).join(","),
      linked: w.cloudId !== undefined,
    }));
  });

async function typeEntries(page: Page, names: readonly string[]) {
  const box = page.locator("[data-testid=entries-text]");
  await box.waitFor();
  await box.fill(names.join("\n"));
  await box.blur();
}

const badge = (page: Page) => page.locator(".sync-badge");

/**
 * Lets the next saved-item create whose body holds `marker` reach the backend and loses its
 * answer; `landed` settles once it has reached it.
 */
async function loseAnswerOfCreate(page: Page, marker: string): Promise<{ landed: Promise<void> }> {
  let reached: () => void = () => undefined;
  const landed = new Promise<void>((resolve) => (reached = resolve));
  await page.route("**/rest/v1/saved_items**", async (route) => {
    const request = route.request();
    if (request.method() !== "POST" || !request.postData()?.includes(marker)) {
      return route.fallback();
    }
    await route.fetch();
    await route.abort("connectionreset");
    reached();
  });
  return { landed };
}

describe("two devices of one account", () => {
  it("edit the same wheel offline: one ends with a conflicted copy and both keep every edit", async () => {
    const session = await confirmedAccount(site);
    const a = await device(session);
    await a.page.goto(new URL("/wheelspin", site.url).href);
    await typeEntries(a.page, ["Amy", "Ben"]);
    // Signed in, the new wheel is sent; the badge settles on the cloud copy.
    await a.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });

    // The second device imports it at sign-in, in place of its untouched starter wheel.
    const b = await device(session);
    await b.page.goto(new URL("/library", site.url).href);
    const wheelCard = b.page.locator(".library-card[data-source=local]", { hasText: "Wheel" });
    // The import runs in the background after sign-in; a busy machine takes a while.
    await expect
      .poll(() => wheelCard.allTextContents(), { timeout: 30_000 })
      .toEqual([expect.stringContaining("Synced")]);
    expect(await b.page.locator(".library-card[data-source=cloud]").count()).toBe(0);
    await expect
      .poll(() => storedWheels(b.page), { timeout: 10_000 })
      .toEqual([{ title: "New wheel", texts: "Amy,Ben", linked: true }]);

    // Both go offline and edit the wheel.
    await b.page.goto(new URL("/wheelspin", site.url).href);
    for (const [d, name] of [
      [a, "Cal"],
      [b, "Dee"],
    ] as const) {
      // Signed in and up to date before the connection goes.
      await d.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 20_000 });
      await d.context.setOffline(true);
      await typeEntries(d.page, ["Amy", "Ben", name]);
      await expect
        .poll(() => badge(d.page).getAttribute("data-status"), { timeout: 10_000 })
        .toBe("offline");
    }

    // The first device back online wins; the second keeps its own edit as a conflicted copy.
    await a.context.setOffline(false);
    await a.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });
    await b.context.setOffline(false);
    await b.page
      .locator("[data-testid=toast]", { hasText: "changed on another device" })
      .waitFor({ timeout: 30_000 });
    await expect
      .poll(() => storedWheels(b.page), { timeout: 10_000 })
      .toEqual([
        { title: "New wheel", texts: "Amy,Ben,Cal", linked: true },
        { title: "New wheel (conflicted copy)", texts: "Amy,Ben,Dee", linked: false },
      ]);

    // The copy goes up as its own item by itself; the first device sees it at its next sign-in.
    await expect
      .poll(async () => (await storedWheels(b.page)).every((w) => w.linked), { timeout: 30_000 })
      .toBe(true);
    await b.page.goto(new URL("/library", site.url).href);
    await b.page.getByRole("button", { name: "Sync all" }).click();
    await b.page.locator("[data-testid=toast]", { hasText: "Library synced to cloud" }).waitFor();
    await a.page.goto(new URL("/library", site.url).href);
    await expect
      .poll(async () => (await storedWheels(a.page)).map((w) => w.texts).sort(), {
        timeout: 20_000,
      })
      .toEqual(["Amy,Ben,Cal", "Amy,Ben,Dee"]);
    expect((await storedWheels(a.page)).every((w) => w.linked)).toBe(true);
    await a.context.close();
    await b.context.close();
  });
});

describe("a first save", () => {
  it("made again after a reload that lost its answer leaves one cloud copy", async () => {
    const session = await confirmedAccount(site, "reload");
    const d = await device(session);
    // The wheel's first save reaches the backend, but its answer is lost on the way back.
    const { landed: saved } = await loseAnswerOfCreate(d.page, '"type":"wheel"');
    await d.page.goto(new URL("/wheelspin", site.url).href);
    await typeEntries(d.page, ["Amy", "Ben"]);
    await saved;
    await d.page.unrouteAll({ behavior: "wait" });
    const rows = async () => {
      const { data } = await session.sb.from("saved_items").select("id").eq("type", "wheel");
      return (data ?? []).map((r) => r.id as string);
    };
    const landed = await rows();
    expect(landed).toHaveLength(1);

    await d.page.reload();
    await d.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });
    expect(await rows()).toEqual(landed);
    // The wheel on the device is linked to the item its first save made.
    const storedCloudIds = () =>
      d.page.evaluate(() => {
        const text = localStorage.getItem("turnaki:v12");
        const state = text
          ? (JSON.parse(text) as { state: { wheels: StoredWheel[] } }).state
          : null;
        return (state?.wheels ?? []).map((w) => w.cloudId);
      });
    await expect.poll(storedCloudIds, { timeout: 10_000 }).toEqual(landed);
    expect(await rows()).toEqual(landed);
    await d.context.close();
  });
});

describe("a Teams conflict", () => {
  it("whose copy's answer is lost leaves one conflicted copy after a reload", async () => {
    const session = await confirmedAccount(site, "teams-copy");
    const d = await device(session);
    const teamRows = async () => {
      const { data } = await session.sb
        .from("saved_items")
        .select("id, title, config, created_at")
        .eq("type", "team")
        .order("created_at");
      return (data ?? []) as { id: string; title: string; config: Record<string, unknown> }[];
    };
    const roster = d.page.locator("[data-testid=teams-roster]");
    await d.page.goto(new URL("/teams", site.url).href);
    await roster.fill("Amy\nBen");
    await roster.blur();
    await d.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });
    const [original] = await teamRows();
    expect(original).toBeDefined();

    // Another device changes the roster in the cloud.
    const other = await session.sb.rpc("sync_saved_item", {
      p_id: original!.id,
      p_expected_updated_at: null,
      p_title: original!.title,
      p_config: { ...original!.config, rosterText: "Cal\nDee" },
      p_snapshot: false,
    });
    expect(other.error).toBeNull();

    // This device's edit meets the conflict; its copy reaches the backend, the answer does not.
    const { landed: saved } = await loseAnswerOfCreate(d.page, "(conflicted copy)");
    await roster.fill("Amy\nBen\nEve");
    await roster.blur();
    await saved;
    await d.page.unrouteAll({ behavior: "wait" });
    expect(await teamRows()).toHaveLength(2);
    expect(await roster.inputValue()).toBe("Amy\nBen\nEve");

    await d.page.reload();
    await d.page
      .locator("[data-testid=toast]", { hasText: "Teams changed on another device" })
      .waitFor({ timeout: 40_000 });
    await expect.poll(() => roster.inputValue(), { timeout: 10_000 }).toBe("Cal\nDee");
    const rows = await teamRows();
    expect(rows.map((r) => [r.title, r.config.rosterText])).toEqual([
      ["Teams", "Cal\nDee"],
      ["Teams (conflicted copy)", "Amy\nBen\nEve"],
    ]);
    // The copy has the version snapshot its unanswered insert never wrote.
    const versions = await session.sb.from("item_versions").select("id").eq("item_id", rows[1]!.id);
    expect(versions.data).toHaveLength(1);
    await d.context.close();
  });
});

describe("one device's own writes", () => {
  const wheelRows = async (session: CloudAccount) => {
    const { data } = await session.sb.from("saved_items").select("id, config").eq("type", "wheel");
    return (data ?? []).map((r) =>
      (r.config as { entries: { text: string }[] }).entries.map((e) => e.text).join(","),
    );
  };
  const conflictToast = (page: Page) =>
    page.locator("[data-testid=toast]", { hasText: "changed on another device" });

  it("archive, restore, then Sync all: no conflict and one cloud copy", async () => {
    const session = await confirmedAccount(site, "archive");
    const d = await device(session);
    await d.page.goto(new URL("/wheelspin", site.url).href);
    await typeEntries(d.page, ["Amy", "Ben"]);
    await d.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });

    await d.page.goto(new URL("/library", site.url).href);
    const card = d.page.locator(".library-card[data-source=local]", { hasText: "Wheel" });
    await card.getByRole("button", { name: "Archive", exact: true }).click();
    await d.page.locator("[data-testid=toast]", { hasText: "Moved to archive" }).waitFor();
    const archived = d.page.getByRole("checkbox", { name: "Archived" });
    await archived.check();
    await d.page.getByRole("button", { name: "Restore from archive" }).first().click();
    await d.page.locator("[data-testid=toast]", { hasText: "Restored from archive" }).waitFor();
    await archived.uncheck();
    await d.page.getByRole("button", { name: "Sync all" }).click();
    await d.page.locator("[data-testid=toast]", { hasText: "Library synced to cloud" }).waitFor();
    expect(await conflictToast(d.page).count()).toBe(0);
    expect(await storedWheels(d.page)).toEqual([
      { title: "New wheel", texts: "Amy,Ben", linked: true },
    ]);
    expect(await wheelRows(session)).toEqual(["Amy,Ben"]);
    await d.context.close();
  });

  it("an update that landed without its answer, then a reload: no conflicted copy", async () => {
    const session = await confirmedAccount(site, "lost-update");
    const d = await device(session);
    await d.page.goto(new URL("/wheelspin", site.url).href);
    await typeEntries(d.page, ["Amy", "Ben"]);
    await d.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });

    // The edit's update reaches the backend; its answer is lost on the way back.
    let reached: () => void = () => undefined;
    const landed = new Promise<void>((resolve) => (reached = resolve));
    await d.page.route("**/rest/v1/rpc/sync_saved_item**", async (route) => {
      await route.fetch();
      await route.abort("connectionreset");
      reached();
    });
    await typeEntries(d.page, ["Amy", "Ben", "Cal"]);
    await landed;
    await d.page.unrouteAll({ behavior: "wait" });
    expect(await wheelRows(session)).toEqual(["Amy,Ben,Cal"]);

    await d.page.reload();
    await d.page.locator('.sync-badge[data-status="synced"]').waitFor({ timeout: 30_000 });
    expect(await conflictToast(d.page).count()).toBe(0);
    expect(await storedWheels(d.page)).toEqual([
      { title: "New wheel", texts: "Amy,Ben,Cal", linked: true },
    ]);
    expect(await wheelRows(session)).toEqual(["Amy,Ben,Cal"]);
    await d.context.close();
  });
});
