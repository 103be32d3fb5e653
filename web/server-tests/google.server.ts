// Google sign-in through a configurable OpenID Connect provider: a small fake one on loopback.
import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  client,
  fragmentParams,
  startServer,
  uniqueEmail,
  type RunningServer,
} from "./support/server";

const SITE = "http://127.0.0.1:4173";
const CALLBACK = `${SITE}/auth/callback`;

let provider: Server;
let issuer = "";
let server: RunningServer;
// What the fake provider says about the next person who signs in.
let nextIdentity: { sub: string; email: string; email_verified: boolean; nonce?: string } = {
  sub: "",
  email: "",
  email_verified: true,
};
const codes = new Map<string, { nonce: string; redirect: string }>();

const b64 = (o: object) => Buffer.from(JSON.stringify(o)).toString("base64url");

beforeAll(async () => {
  provider = createServer((req, res) => {
    const url = new URL(req.url ?? "/", issuer);
    if (url.pathname === "/.well-known/openid-configuration") {
      res.writeHead(200, { "content-type": "application/json" });
      res.end(
        JSON.stringify({
          issuer,
          authorization_endpoint: `${issuer}/authorize`,
          token_endpoint: `${issuer}/token`,
        }),
      );
    } else if (url.pathname === "/authorize") {
      expect(url.searchParams.get("client_id")).toBe("turnaki-client");
      const code = `code-${codes.size}`;
      codes.set(code, {
        nonce: url.searchParams.get("nonce")!,
        redirect: url.searchParams.get("redirect_uri")!,
      });
      const back = new URL(url.searchParams.get("redirect_uri")!);
      back.searchParams.set("code", code);
      back.searchParams.set("state", url.searchParams.get("state")!);
      res.writeHead(302, { location: back.toString() }).end();
    } else if (url.pathname === "/token" && req.method === "POST") {
      let body = "";
      req.on("data", (d) => (body += d));
      req.on("end", () => {
        const form = new URLSearchParams(body);
        const grant = codes.get(form.get("code") ?? "");
        if (
          !grant ||
          form.get("client_secret") !== "provider-secret" ||
          form.get("redirect_uri") !== grant.redirect
        ) {
          res
            .writeHead(400, { "content-type": "application/json" })
            .end('{"error":"invalid_grant"}');
          return;
        }
        const claims = {
          iss: issuer,
          aud: "turnaki-client",
          exp: Math.floor(Date.now() / 1000) + 300,
          nonce: grant.nonce,
          ...nextIdentity,
        };
        res.writeHead(200, { "content-type": "application/json" });
        res.end(
          JSON.stringify({
            access_token: "x",
            token_type: "Bearer",
            id_token: `${b64({ alg: "RS256" })}.${b64(claims)}.sig`,
          }),
        );
      });
    } else {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((r) => provider.listen(0, "127.0.0.1", r));
  const address = provider.address();
  issuer = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
  server = await startServer({
    args: [
      "--autoconfirm",
      "--site-url",
      SITE,
      "--oidc-issuer",
      issuer,
      "--oidc-client-id",
      "turnaki-client",
    ],
    env: { TURNAKI_OIDC_CLIENT_SECRET: "provider-secret" },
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
    nextIdentity = { sub: "google-1", email, email_verified: true };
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
    nextIdentity = { sub: "google-2", email, email_verified: true };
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
    nextIdentity = { sub: "google-3", email: uniqueEmail("unverified"), email_verified: false };
    const sb = client(server);
    const first = await sb.auth.signInWithOAuth({
      provider: "google",
      options: { redirectTo: CALLBACK, skipBrowserRedirect: true },
    });
    expect(fragmentParams(await follow(first.data.url!)).get("error")).toBeTruthy();
    nextIdentity = {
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
