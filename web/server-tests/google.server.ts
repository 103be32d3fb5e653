// Google sign-in through a configurable OpenID Connect provider: a small fake one on loopback.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  client,
  fragmentParams,
  startServer,
  uniqueEmail,
  type RunningServer,
} from "./support/server";
import { startFakeOidc, type FakeOidc } from "./support/fakeOidc";

const SITE = "http://127.0.0.1:4173";
const CALLBACK = `${SITE}/auth/callback`;

let provider: FakeOidc;
let server: RunningServer;

beforeAll(async () => {
  provider = await startFakeOidc();
  server = await startServer({
    args: ["--autoconfirm", "--site-url", SITE, ...provider.serverArgs],
    env: provider.serverEnv,
  });
});
afterAll(async () => {
  await server?.stop();
  provider?.close();
});

/** Follows redirects by hand (as a browser would) until the page leaves the two servers. */
async function follow(start: string): Promise<URL> {
  let url = start;
  for (let i = 0; i < 5; i++) {
    const res = await fetch(url, { redirect: "manual" });
    const location = res.headers.get("location");
    if (!location) throw new Error(`no redirect from ${url}: ${res.status} ${await res.text()}`);
    const next = new URL(location, url);
    if (next.origin === SITE) return next;
    url = next.toString();
  }
  throw new Error("too many redirects");
}

describe("Google sign-in", () => {
  it("creates an account and returns a session (implicit flow)", async () => {
    const email = uniqueEmail("google");
    provider.nextIdentity = { sub: "google-1", email, email_verified: true };
    const sb = client(server);
    const { data, error } = await sb.auth.signInWithOAuth({
      provider: "google",
      options: { redirectTo: CALLBACK, skipBrowserRedirect: true },
    });
    expect(error).toBeNull();
    const landed = await follow(data.url!);
    const params = fragmentParams(landed);
    const user = (await sb.auth.getUser(params.get("access_token")!)).data.user;
    expect(user?.email).toBe(email);
    expect(user?.identities?.map((i) => i.provider)).toEqual(["google"]);
    expect(user?.email_confirmed_at).toBeTruthy();
  });

  it("returns a code for PKCE and links the identity to an existing account with that address", async () => {
    const email = uniqueEmail("linked");
    const sb = client(server, "pkce");
    const signUp = await sb.auth.signUp({ email, password: "secret-pass" });
    provider.nextIdentity = { sub: "google-2", email, email_verified: true };
    const { data } = await sb.auth.signInWithOAuth({
      provider: "google",
      options: { redirectTo: CALLBACK, skipBrowserRedirect: true },
    });
    const landed = await follow(data.url!);
    const session = await sb.auth.exchangeCodeForSession(landed.searchParams.get("code")!);
    expect(session.error).toBeNull();
    expect(session.data.user?.id).toBe(signUp.data.user?.id);
    expect(session.data.user?.identities?.map((i) => i.provider).sort()).toEqual([
      "email",
      "google",
    ]);
  });

  it("refuses identities without a verified address or with another sign-in's nonce", async () => {
    provider.nextIdentity = {
      sub: "google-3",
      email: uniqueEmail("unverified"),
      email_verified: false,
    };
    const sb = client(server);
    const first = await sb.auth.signInWithOAuth({
      provider: "google",
      options: { redirectTo: CALLBACK, skipBrowserRedirect: true },
    });
    expect(fragmentParams(await follow(first.data.url!)).get("error")).toBeTruthy();
    provider.nextIdentity = {
      sub: "google-4",
      email: uniqueEmail("replay"),
      email_verified: true,
      nonce: "someone-elses",
    };
    const second = await sb.auth.signInWithOAuth({
      provider: "google",
      options: { redirectTo: CALLBACK, skipBrowserRedirect: true },
    });
    const landed = fragmentParams(await follow(second.data.url!));
    expect(landed.get("error")).toBeTruthy();
    expect(landed.get("access_token")).toBeNull();
  });

  it("sends a browser back to its callback with the error when the provider cannot be reached", async () => {
    const gone = await startFakeOidc();
    gone.close();
    const stranded = await startServer({
      args: ["--site-url", SITE, ...gone.serverArgs],
      env: gone.serverEnv,
    });
    try {
      const authorize = `${stranded.url}/auth/v1/authorize?provider=google`;
      const back = await fetch(`${authorize}&redirect_to=${encodeURIComponent(CALLBACK)}`, {
        redirect: "manual",
      });
      const landed = new URL(back.headers.get("location") ?? "");
      expect(`${landed.origin}${landed.pathname}`).toBe(CALLBACK);
      expect(Object.fromEntries(fragmentParams(landed))).toEqual({
        error: "server_error",
        error_code: "provider_unavailable",
        error_description: "The sign-in provider could not be reached",
      });
      // Without a return address (or with one it may not use) the error is the answer itself.
      for (const query of [
        "",
        `&redirect_to=${encodeURIComponent("https://elsewhere.example/")}`,
      ]) {
        const res = await fetch(`${authorize}${query}`, { redirect: "manual" });
        expect(res.status).toBe(400);
        expect((await res.json()).msg).toBe("The sign-in provider could not be reached");
      }
    } finally {
      await stranded.stop();
    }
  });

  it("says the provider is not enabled on a server without one", async () => {
    const plain = await startServer();
    try {
      const res = await fetch(`${plain.url}/auth/v1/authorize?provider=google`, {
        redirect: "manual",
      });
      expect(res.status).toBe(400);
      expect((await res.json()).msg).toContain("not enabled");
    } finally {
      await plain.stop();
    }
  });
});
