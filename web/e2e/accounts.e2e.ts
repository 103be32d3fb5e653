// Accounts end to end: the real sign-in screens in Chromium against a real turnaki-server.
import { deflateSync } from "node:zlib";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";
import { backendSite, type BackendSite } from "./support/backendSite";
import {
  client,
  lastLink,
  openLink,
  serviceClient,
  uniqueEmail,
} from "../server-tests/support/server";
import { startFakeOidc, type FakeOidc } from "../server-tests/support/fakeOidc";

let site: BackendSite;
let browser: TestBrowser;

let google: FakeOidc;

beforeAll(async () => {
  google = await startFakeOidc();
  site = await backendSite({ args: google.serverArgs, env: google.serverEnv });
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await site?.stop();
  google?.close();
});

async function open(path: string): Promise<Page> {
  const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(new URL(path, site.url).href);
  return page;
}

const status = (page: Page) => page.getByTestId("account-status").first();
const alert = (page: Page) => page.getByTestId("account-alert").first();
const atHome = (url: URL) => url.pathname === "/" || url.pathname === "/en-gb";

/** The status of a password sign-in straight at the backend: 200 signed in, 400 refused. */
async function passwordSignIn(email: string, password: string): Promise<number> {
  const res = await fetch(`${site.url}/auth/v1/token?grant_type=password`, {
    method: "POST",
    headers: { apikey: site.server.anonKey, "content-type": "application/json" },
    body: JSON.stringify({ email, password }),
  });
  return res.status;
}

async function profileRows(username: string) {
  const { data, error } = await serviceClient(site.server)
    .from("profiles")
    .select("*")
    .eq("username", username);
  expect(error).toBeNull();
  return data ?? [];
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Buffer): number {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** A solid-colour RGB PNG; a wide one must be cover-cropped to the square avatar. */
function png(width: number, height: number): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0x7c)]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", pixels),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

/** Width and height from a JPEG's frame header. */
function jpegSize(bytes: Uint8Array): { width: number; height: number } | undefined {
  let i = 2;
  while (i + 9 < bytes.length) {
    if (bytes[i] !== 0xff) return undefined;
    const marker = bytes[i + 1]!;
    const length = (bytes[i + 2]! << 8) | bytes[i + 3]!;
    if (marker === 0xc0 || marker === 0xc2) {
      return {
        height: (bytes[i + 5]! << 8) | bytes[i + 6]!,
        width: (bytes[i + 7]! << 8) | bytes[i + 8]!,
      };
    }
    i += 2 + length;
  }
  return undefined;
}

describe("an account from sign-up to deletion", () => {
  it("signs up, confirms by the mailed link, edits the profile, signs out and in, deletes", async () => {
    const email = uniqueEmail("e2e");
    const password = "correct horse";
    const page = await open("/register");
    await page.getByRole("heading", { name: "Create account" }).waitFor();
    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Password", { exact: true }).fill(password);
    await page.getByLabel("Confirm password").fill("something else");
    await page.getByLabel("Username").fill("  Amy_E2E ");
    await page.getByLabel("Display name").fill("Amy");
    await page.getByRole("button", { name: "Create account" }).click();
    await expect.poll(() => alert(page).textContent()).toBe("Passwords do not match.");

    await page.getByLabel("Confirm password").fill(password);
    await page.getByRole("button", { name: "Create account" }).click();
    await expect
      .poll(() => status(page).textContent())
      .toBe("Account created. Check your email to confirm it, then sign in.");
    // Not confirmed yet: no profile row.
    expect(await profileRows("amy_e2e")).toEqual([]);

    // The confirmation link signs this browser in, and the profile is made then.
    await page.goto(lastLink(site.server.dataDir, email));
    await page.getByRole("heading", { name: "You're signed in" }).waitFor();
    await expect.poll(async () => (await profileRows("amy_e2e")).length).toBe(1);
    expect((await profileRows("amy_e2e"))[0]).toMatchObject({ display_name: "Amy" });

    // Another sign-up asking for the same user name is refused before anything is sent.
    const other = await open("/register");
    await other.getByLabel("Email").fill(uniqueEmail("e2e"));
    await other.getByLabel("Password", { exact: true }).fill(password);
    await other.getByLabel("Confirm password").fill(password);
    await other.getByLabel("Username").fill("amy_e2e");
    await other.getByRole("button", { name: "Create account" }).click();
    await expect.poll(() => alert(other).textContent()).toBe("That username is already taken.");
    await other.context().close();

    // The profile form, reached from the rail.
    await page.goto(new URL("/wheelspin", site.url).href);
    await page.getByTestId("rail-account").click();
    await page.getByTestId("profile-form").waitFor();
    await expect.poll(() => page.getByLabel("Username").inputValue()).toBe("amy_e2e");
    await page.getByTestId("avatar-input").setInputFiles({
      name: "wide.png",
      mimeType: "image/png",
      buffer: png(300, 120),
    });
    await page.waitForTimeout(3000);
    console.log("DEBUG", await page.getByTestId("profile-form").textContent());
    await expect.poll(() => status(page).textContent()).toBe("Profile photo updated");
    const avatarUrl = (await profileRows("amy_e2e"))[0]?.avatar_url as string;
    expect(avatarUrl).toMatch(/\/avatars\/[0-9a-f-]+\/avatar\.jpg\?v=\d+$/);
    const jpeg = new Uint8Array(await (await fetch(avatarUrl)).arrayBuffer());
    expect([jpeg[0], jpeg[1]]).toEqual([0xff, 0xd8]);
    expect(jpegSize(jpeg)).toEqual({ width: 256, height: 256 });

    // Removing the photo keeps the rest; a new upload brings one back.
    await page.getByRole("button", { name: "Remove", exact: true }).click();
    await expect.poll(() => status(page).textContent()).toBe("Profile photo removed");
    expect((await profileRows("amy_e2e"))[0]).toMatchObject({
      avatar_url: null,
      display_name: "Amy",
    });
    await page.getByTestId("avatar-input").setInputFiles({
      name: "again.png",
      mimeType: "image/png",
      buffer: png(64, 64),
    });
    await expect.poll(() => status(page).textContent()).toBe("Profile photo updated");
    const secondUrl = (await profileRows("amy_e2e"))[0]?.avatar_url as string;
    expect(secondUrl).not.toBe(avatarUrl);

    await page.getByLabel("Display name").fill("Amy B");
    await page.getByLabel("Bio").fill("  Spins on Fridays  ");
    await page.getByRole("button", { name: "Save profile" }).click();
    await page.getByTestId("account-status").filter({ hasText: "Profile saved." }).waitFor();
    expect((await profileRows("amy_e2e"))[0]).toMatchObject({
      display_name: "Amy B",
      bio: "Spins on Fridays",
      avatar_url: secondUrl,
    });

    // Sign out, then in again with the password.
    await page.getByRole("button", { name: "Sign out", exact: true }).click();
    await page.waitForURL(atHome);
    expect(
      await page.evaluate(() =>
        Object.keys(localStorage).some((k) => k.startsWith("sb-") && k.endsWith("-auth-token")),
      ),
    ).toBe(false);
    await page.goto(new URL("/login", site.url).href);
    await page.getByLabel("Email").fill(email);
    await page.getByLabel("Password").fill("wrong password");
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await expect.poll(() => alert(page).textContent()).toBe("Incorrect email or password.");
    await page.getByLabel("Password").fill(password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.waitForURL(/\/library$/);

    // Delete the account: its rows and its sign-in are gone.
    const admin = serviceClient(site.server);
    const userId = (await profileRows("amy_e2e"))[0]?.id as string;
    const saved = await admin
      .from("saved_items")
      .insert({ owner_id: userId, type: "wheel", title: "Kept in the cloud", config: {} });
    expect(saved.error).toBeNull();
    await page.goto(new URL("/profile/edit", site.url).href);
    await page.getByRole("button", { name: "Delete account" }).click();
    const dialog = page.getByTestId("delete-account-dialog");
    await dialog.getByText("Local saves on this device are not deleted").waitFor();
    await dialog.getByRole("button", { name: "Delete forever" }).click();
    await page.getByText("Account deleted").waitFor();
    await page.waitForURL(atHome);
    expect(await profileRows("amy_e2e")).toEqual([]);
    const left = await admin.from("saved_items").select("id").eq("owner_id", userId);
    expect(left.error).toBeNull();
    expect(left.data).toEqual([]);
    expect(await passwordSignIn(email, password)).toBe(400);
    await page.context().close();
  });
});

describe("a backend that needs no e-mail confirmation", () => {
  it("signs the new account in at once with its profile made", async () => {
    const instant = await backendSite({ args: ["--autoconfirm"] });
    try {
      const context = await browser.browser.newContext({
        locale: "en-GB",
        serviceWorkers: "block",
      });
      const page = await context.newPage();
      await page.goto(new URL("/register", instant.url).href);
      await page.getByLabel("Email").fill(uniqueEmail("instant"));
      await page.getByLabel("Password", { exact: true }).fill("correct horse");
      await page.getByLabel("Confirm password").fill("correct horse");
      await page.getByLabel("Username").fill("Ben_Now");
      await page.getByLabel("Display name").fill("  Ben ");
      await page.getByRole("button", { name: "Create account" }).click();
      await page.waitForURL(/\/library$/);
      const { data } = await serviceClient(instant.server)
        .from("profiles")
        .select("username, display_name")
        .eq("username", "ben_now");
      expect(data).toEqual([{ username: "ben_now", display_name: "Ben" }]);
      await context.close();
    } finally {
      await instant.stop();
    }
  });
});

describe("links back from e-mail", () => {
  it("says an expired link has expired", async () => {
    const page = await open(
      "/auth/callback#error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired",
    );
    await page.getByRole("heading", { name: "Link problem" }).waitFor();
    await page.getByText("This link has expired. Request a new one and try again.").waitFor();
    await page.context().close();
  });

  it("shows the set-password form on whichever route a recovery link opens", async () => {
    const email = uniqueEmail("reset");
    const sb = client(site.server);
    expect((await sb.auth.signUp({ email, password: "first password" })).error).toBeNull();
    await openLink(lastLink(site.server.dataDir, email));

    const page = await open("/forgot-password");
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Send reset email" }).click();
    await expect
      .poll(() => status(page).textContent())
      .toBe("Password reset email sent if that address exists.");

    // The link returns to the callback page; opened on another route it works the same.
    const landed = await openLink(lastLink(site.server.dataDir, email));
    landed.pathname = "/wheelspin";
    await page.goto(landed.href);
    await page.getByRole("heading", { name: "Set new password" }).waitFor();
    expect(new URL(page.url()).pathname).toMatch(/wheelspin$/);
    await page.getByLabel("New password").fill("second password");
    await page.getByLabel("Confirm password").fill("second password");
    await page.getByRole("button", { name: "Save new password" }).click();
    await expect
      .poll(() => status(page).textContent())
      .toBe("Password updated. Taking you to your library…");
    await page.waitForURL(/\/library$/);

    expect(await passwordSignIn(email, "second password")).toBe(200);
    expect(await passwordSignIn(email, "first password")).toBe(400);
    await page.context().close();
  });

  it("shows the set-password form when a recovery link without a return address lands on the home page", async () => {
    const email = uniqueEmail("reset-home");
    const sb = client(site.server);
    expect((await sb.auth.signUp({ email, password: "first password" })).error).toBeNull();
    await openLink(lastLink(site.server.dataDir, email));
    expect((await sb.auth.resetPasswordForEmail(email)).error).toBeNull();
    const landed = await openLink(lastLink(site.server.dataDir, email));
    landed.pathname = "/";
    const page = await open(landed.href);
    await page.getByRole("heading", { name: "Set new password" }).waitFor();
    expect(atHome(new URL(page.url()))).toBe(true);
    expect(await page.getByTestId("home-stage").count()).toBe(0);
    await page.context().close();
  });

  it("signs in by an e-mailed link, then moves the account to a new address", async () => {
    const email = uniqueEmail("link");
    const sb = client(site.server);
    expect((await sb.auth.signUp({ email, password: "first password" })).error).toBeNull();
    await openLink(lastLink(site.server.dataDir, email));

    const page = await open("/login");
    await page.getByRole("button", { name: "Email me a sign-in link" }).click();
    await expect.poll(() => alert(page).textContent()).toBe("Enter your email address first.");
    await page.getByLabel("Email").fill(`  ${email} `);
    await page.getByRole("button", { name: "Email me a sign-in link" }).click();
    await expect
      .poll(() => status(page).textContent())
      .toBe("Magic sign-in link sent. Check your email to finish signing in.");
    await page.goto(lastLink(site.server.dataDir, email));
    await page.getByRole("heading", { name: "You're signed in" }).waitFor();

    const moved = uniqueEmail("moved");
    await page.goto(new URL("/profile/edit", site.url).href);
    await page.getByTestId("profile-form").waitFor();
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Send confirmation" }).click();
    await page
      .getByTestId("account-alert")
      .filter({ hasText: "Enter a different email address." })
      .waitFor();
    await page.getByLabel("Email").fill(moved);
    await page.getByRole("button", { name: "Send confirmation" }).click();
    await page
      .getByTestId("account-status")
      .filter({ hasText: "Confirmation links sent." })
      .waitFor();
    // Both addresses confirm the change: the old one by its link, the new one in this browser.
    await openLink(lastLink(site.server.dataDir, email));
    await page.goto(lastLink(site.server.dataDir, moved));
    await page.getByRole("heading", { name: "Email updated" }).waitFor();
    expect(await passwordSignIn(moved, "first password")).toBe(200);
    expect(await passwordSignIn(email, "first password")).toBe(400);
    await page.context().close();
  });
});

describe("Google sign-in", () => {
  it("leaves for the provider and comes back signed in", async () => {
    const email = uniqueEmail("google");
    google.nextIdentity = { sub: "google-e2e", email, email_verified: true };
    const register = await open("/register");
    await register.getByRole("button", { name: "Sign up with Google" }).waitFor();
    await register.context().close();

    const page = await open("/login");
    await page.getByRole("button", { name: "Continue with Google" }).click();
    await page.waitForURL((url) => url.pathname.endsWith("/auth/callback"));
    await page.getByRole("heading", { name: "You're signed in" }).waitFor();
    await page.getByRole("link", { name: "Go to my Library" }).click();
    await page.waitForURL(/\/library$/);
    await page.goto(new URL("/login", site.url).href);
    await page.getByRole("heading", { name: "Already signed in" }).waitFor();
    await page.getByText(email).waitFor();
    await page.context().close();
  });
});
