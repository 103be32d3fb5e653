// Accounts inside the desktop window: a real turnaki-server on the backend address the front end
// was built with and the sign-in screens driven in the window, from sign-up to deletion: the
// mailed link, password and Google sign-in, a wheel synced to the server's database (also an edit
// made as the program closes), the session kept across a restart, the profile photo, sign-out,
// and Google sign-in with the backend gone.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { Host, eventually, makeHome, origin } from "./harness.mjs";
import { startBackend } from "./backend.mjs";

// The public web site, where links read in the system's browser land (the build's
// VITE_PUBLIC_SITE_ORIGIN); the server is set up as a deployment would be, with it as its site.
const publicSite = process.env.VITE_PUBLIC_SITE_ORIGIN ?? "https://turnaki.app";
const email = `desk-${process.pid}@example.com`;
const password = "correct horse battery";

// The backend tests' stand-in for Google, a small OpenID provider on loopback (TypeScript, loaded
// through the front end's tsx).
async function fakeGoogle() {
  const web = createRequire(
    new URL("../../../web/package.json", import.meta.url),
  );
  const tsx = new URL(
    "dist/esm/api/index.mjs",
    pathToFileURL(web.resolve("tsx/package.json")),
  );
  const { tsImport } = await import(tsx.href);
  const { startFakeOidc } = await tsImport(
    "../../../web/server-tests/support/fakeOidc.ts",
    import.meta.url,
  );
  return startFakeOidc();
}

let google;
let backend;
let home;
let host;
before(async () => {
  google = await fakeGoogle();
  backend = await startBackend(
    ["--site-url", publicSite, ...google.serverArgs],
    google.serverEnv,
  );
  home = makeHome();
  host = await Host.start(home);
});
after(async () => {
  await host?.stop();
  await backend?.stop();
  google?.close();
  home?.remove();
});

const json = (value) => JSON.stringify(value);

// Clicks the first element matching `selector` whose text is `text` (any, when omitted).
const click = (selector, text) =>
  host.eval(`
    const found = [...document.querySelectorAll(${json(selector)})]
      .find((e) => ${json(text ?? null)} === null || e.textContent.trim() === ${json(text)});
    if (!found) throw new Error("nothing to click: " + ${json(`${selector} ${text ?? ""}`)});
    found.click();
    return true;`);

const present = (selector, text) =>
  host.poll(`return [...document.querySelectorAll(${json(selector)})]
    .some((e) => ${json(text ?? null)} === null || e.textContent.trim() === ${json(text)})`);

// Types into the form field labelled `label` as a user would (React sees an input event).
const fill = (fields) =>
  host.eval(`
    for (const [label, value] of ${json(Object.entries(fields))}) {
      const input = [...document.querySelectorAll("[data-testid=account-page] label")]
        .find((l) => l.textContent.trim() === label)?.control;
      if (!input) throw new Error("no field " + label);
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }
    return true;`);

const lines = () =>
  host.poll(`return {
    status: document.querySelector("[data-testid=account-status]")?.textContent ?? "",
    alert: document.querySelector("[data-testid=account-alert]")?.textContent ?? "",
  }`);

const railAccount = () =>
  host.poll(
    `return document.querySelector("[data-testid=rail-account]")?.textContent.trim() ?? ""`,
  );

const storedSession = () =>
  host.poll(`return Object.keys(localStorage)
    .filter((k) => k.startsWith("sb-") && k.endsWith("-auth-token"))
    .map((k) => JSON.parse(localStorage.getItem(k)).user?.email ?? null)`);

test("signs up in the window; the mailed link opens in the system browser's world", async () => {
  await eventually(
    "the rail's sign-in link",
    async () => (await railAccount()) === "Sign in",
  );
  await click("[data-testid=rail-account]");
  await eventually("the sign-in page", () => present("h1, h2", "Sign in"));
  await click("[data-testid=account-page] a", "Create account");
  await eventually("the sign-up form", () =>
    present("button[type=submit]", "Create account"),
  );
  await fill({
    Email: email,
    Password: password,
    "Confirm password": password,
    Username: " Desk_User ",
    "Display name": "Desk",
  });
  await click("button[type=submit]", "Create account");
  const answer = await eventually("the sign-up's answer", async () => {
    const l = await lines();
    return l.status || l.alert ? l : null;
  });
  assert.deepEqual(answer, {
    status: "Account created. Check your email to confirm it, then sign in.",
    alert: "",
  });

  // Mail is read in the system's browser, which cannot open the window's private origin: the
  // link goes to the backend over http and returns to the web site's callback.
  const link = await eventually("the confirmation mail", () =>
    backend.lastLink(email),
  );
  const landing = await fetch(link, { redirect: "manual" });
  const back = new URL(landing.headers.get("location"));
  assert.equal(`${back.origin}${back.pathname}`, `${publicSite}/auth/callback`);
  assert.ok(new URLSearchParams(back.hash.slice(1)).has("access_token"));
});

test("signs in with the password; the rail shows the account and the session is kept", async () => {
  await click("[data-testid=account-page] a", "Sign in");
  await eventually("the sign-in form", () =>
    present("button[type=submit]", "Sign in"),
  );
  await fill({ Email: email, Password: password });
  await click("button[type=submit]", "Sign in");
  await eventually("the library after signing in", () =>
    host.poll(
      `return location.pathname.replace(/^\\/en-gb/, "") === "/library"`,
    ),
  );
  await eventually(
    "the rail's account link",
    async () => (await railAccount()) === "Account",
  );
  assert.deepEqual(await storedSession(), [email]);
  // The profile was made on the first arrival of the confirmed user, with the chosen name.
  const profiles = await eventually("the profile row", async () => {
    const r = await backend.rows("profiles", "select=username,display_name");
    return r.length ? r : null;
  });
  assert.deepEqual(profiles, [{ username: "desk_user", display_name: "Desk" }]);
});

// Types into the wheel's entries box as a user would, without leaving it.
const typeEntries = (lines) =>
  host.eval(`
    const box = document.querySelector("[data-testid=entries-text]");
    box.focus();
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")
      .set.call(box, ${json(lines.join("\n"))});
    box.dispatchEvent(new Event("input", { bubbles: true }));
    return true;`);

const cloudEntries = async () =>
  (await backend.rows("saved_items", "select=type,config"))
    .filter((i) => i.type === "wheel")
    .map((i) =>
      typeof i.config === "string" ? JSON.parse(i.config) : i.config,
    )
    .map((c) => c.entries.map((e) => e.text).join(","));

test("a wheel made in the window reaches the account's cloud library", async () => {
  await click("nav a", "Wheel Spin");
  await eventually("the entries box", () =>
    present("[data-testid=entries-text]"),
  );
  await typeEntries(["Ada", "Bea", "Cyd"]);
  await host.eval(
    `document.querySelector("[data-testid=entries-text]").blur(); return true;`,
  );
  await eventually("the wheel's row in the cloud", async () =>
    (await cloudEntries()).includes("Ada,Bea,Cyd"),
  );
  await eventually("the synced badge", () =>
    present('.sync-badge[data-status="synced"]'),
  );
  assert.deepEqual(await cloudEntries(), ["Ada,Bea,Cyd"]);
});

test("an edit made as the program closes reaches the cloud, signed in still, at the next start", async () => {
  await typeEntries(["Ada", "Bea", "Cyd", "Dot"]);
  assert.deepEqual(await host.stop(), { code: 0, signal: null });
  host = await Host.start(home);
  await eventually(
    "the rail's account link after a restart",
    async () => (await railAccount()) === "Account",
  );
  assert.deepEqual(await storedSession(), [email]);
  await eventually("the edit in the cloud", async () =>
    (await cloudEntries()).includes("Ada,Bea,Cyd,Dot"),
  );
});

test("a profile photo is encoded in the window, uploaded and shown on the rail", async () => {
  await click("[data-testid=rail-account]");
  await eventually("the profile form", () => present("button", "Upload photo"));
  // A wide picture handed over as the file picker would; it must be cropped to the square.
  await host.eval(`
    const canvas = document.createElement("canvas");
    canvas.width = 640;
    canvas.height = 320;
    const g = canvas.getContext("2d");
    g.fillStyle = "#3a7";
    g.fillRect(0, 0, 640, 320);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    const input = document.querySelector("[data-testid=avatar-input]");
    const files = new DataTransfer();
    files.items.add(new File([blob], "me.png", { type: "image/png" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    return true;`);
  await eventually("the photo's status line", () =>
    present("[data-testid=account-status]", "Profile photo updated"),
  );
  const [profile] = await backend.rows("profiles", "select=avatar_url");
  assert.match(profile.avatar_url, /\/avatars\/[^/]+\/avatar\.jpg\?v=\d+$/);
  const shown = await eventually("the rail's photo", () =>
    host.poll(`
      const img = document.querySelector("[data-testid=rail-account] img");
      return img?.complete && img.naturalWidth > 0
        ? { src: img.src, width: img.naturalWidth, height: img.naturalHeight }
        : null;`),
  );
  assert.deepEqual(shown, { src: profile.avatar_url, width: 256, height: 256 });
});

test("signs out from the profile form", async () => {
  await eventually("the profile form", () => present("button", "Sign out"));
  await click("button", "Sign out");
  await eventually("the sign-out toast", () =>
    present("[data-testid=toast] span", "Signed out"),
  );
  await eventually("the home page", () =>
    host.poll(`return location.pathname === "/"`),
  );
  await eventually(
    "the rail's sign-in link",
    async () => (await railAccount()) === "Sign in",
  );
  assert.deepEqual(await storedSession(), []);
  assert.equal(await host.eval(`return location.origin`), origin);
});

test("Google sign-in leaves for the provider and comes back into the window", async () => {
  google.nextIdentity = {
    sub: `google-desk-${process.pid}`,
    email: `g-${email}`,
    email_verified: true,
  };
  await click("[data-testid=rail-account]");
  await eventually("the Google button", () =>
    present("button", "Continue with Google"),
  );
  await click("button", "Continue with Google");
  await eventually("the callback page in the window", () =>
    present("h1, h2", "You're signed in"),
  );
  assert.equal(
    await host.eval(`return location.origin + location.pathname`),
    `${origin}/auth/callback`,
  );
  assert.deepEqual(await storedSession(), [`g-${email}`]);
  await click("a", "Go to my Library");
  await eventually(
    "the rail's account link",
    async () => (await railAccount()) === "Account",
  );
});

test("deletes the account from the window through the backend", async () => {
  const id = await host.eval(`
    const key = Object.keys(localStorage).find((k) => k.startsWith("sb-") && k.endsWith("-auth-token"));
    return JSON.parse(localStorage.getItem(key)).user.id;`);
  await click("[data-testid=rail-account]");
  await eventually("the profile form", () =>
    present("button", "Delete account"),
  );
  await click("button", "Delete account");
  await eventually("the confirmation", () =>
    present("[data-testid=delete-account-dialog]"),
  );
  await click("[data-testid=delete-account-dialog] button", "Delete forever");
  await eventually("the deletion's toast", () =>
    present("[data-testid=toast] span", "Account deleted"),
  );
  assert.deepEqual(await storedSession(), []);
  assert.equal((await backend.user(id)).status, 404);
});

test("with Google unreachable, the window comes back to the callback page and on to sign-in", async () => {
  await click("[data-testid=rail-account]");
  await eventually("the Google button", () =>
    present("button", "Continue with Google"),
  );
  google.close();
  google = null;
  await click("button", "Continue with Google");
  await eventually("the callback's error in the window", () =>
    present("h1, h2", "Link problem"),
  );
  assert.equal(
    await host.eval(`return location.origin + location.pathname`),
    `${origin}/auth/callback`,
  );
  await click("button, a", "Sign in");
  await eventually("the sign-in form", () =>
    present("button", "Continue with Google"),
  );
});

test("with the backend unreachable, Google sign-in says so and the window stays on the form", async () => {
  await click("[data-testid=rail-account]");
  await eventually("the Google button", () =>
    present("button", "Continue with Google"),
  );
  await backend.stop();
  await click("button", "Continue with Google");
  const alert = await eventually(
    "the form's alert",
    async () => (await lines()).alert,
  );
  assert.equal(alert, "You're offline. Connect to the internet and try again.");
  assert.equal(
    await host.eval(
      `return location.origin + location.pathname.replace(/^\\/en-gb/, "")`,
    ),
    `${origin}/login`,
  );
});
