// Accounts through the pinned client: sign-up to sign-out, refresh rotation and every e-mail link.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  client,
  fragmentParams,
  lastLink,
  openLink,
  readMail,
  serviceClient,
  startServer,
  uniqueEmail,
  type RunningServer,
} from "./support/server";

const SITE = "http://127.0.0.1:4173";
const CALLBACK = `${SITE}/auth/callback`;

let server: RunningServer;
beforeAll(async () => {
  server = await startServer({ args: ["--site-url", SITE] });
});
afterAll(async () => server?.stop());

async function confirmedUser(password = "secret-pass") {
  const email = uniqueEmail();
  const sb = client(server);
  const { error } = await sb.auth.signUp({
    email,
    password,
    options: { emailRedirectTo: CALLBACK },
  });
  expect(error).toBeNull();
  await openLink(lastLink(server.dataDir, email));
  const signIn = await sb.auth.signInWithPassword({ email, password });
  expect(signIn.error).toBeNull();
  return { sb, email, password, user: signIn.data.user! };
}

describe("sign-up and sign-in", () => {
  it("confirms a sign-up by the mailed link, which signs the user in", async () => {
    const email = uniqueEmail("confirm");
    const sb = client(server);
    const up = await sb.auth.signUp({
      email,
      password: "secret-pass",
      options: { emailRedirectTo: CALLBACK, data: { username: "amy", display_name: "Amy" } },
    });
    expect(up.error).toBeNull();
    expect(up.data.session).toBeNull();
    expect(up.data.user?.email).toBe(email);

    const early = await sb.auth.signInWithPassword({ email, password: "secret-pass" });
    expect(early.error?.message).toBe("Email not confirmed");

    const landed = await openLink(lastLink(server.dataDir, email));
    expect(`${landed.origin}${landed.pathname}`).toBe(CALLBACK);
    const params = fragmentParams(landed);
    expect(params.get("type")).toBe("signup");
    const user = await sb.auth.getUser(params.get("access_token")!);
    expect(user.data.user?.email_confirmed_at).toBeTruthy();
    expect(user.data.user?.user_metadata).toMatchObject({ username: "amy", display_name: "Amy" });

    const wrong = await sb.auth.signInWithPassword({ email, password: "not-it-at-all" });
    expect(wrong.error?.message).toBe("Invalid login credentials");
    const ok = await sb.auth.signInWithPassword({ email, password: "secret-pass" });
    expect(ok.data.session?.user.id).toBe(up.data.user?.id);

    const again = await client(server).auth.signUp({ email, password: "another-pass" });
    expect(again.error?.message).toBe("User already registered");
  });

  it("refuses short passwords and bad addresses", async () => {
    const sb = client(server);
    const short = await sb.auth.signUp({ email: uniqueEmail(), password: "12345" });
    expect(short.error?.message).toContain("at least 6 characters");
    const bad = await sb.auth.signUp({ email: "not an email", password: "secret-pass" });
    expect(bad.error?.message.toLowerCase()).toContain("invalid");
  });

  it("sends links only to allowed origins, falling back to the web site", async () => {
    const email = uniqueEmail("redirect");
    await client(server).auth.signUp({
      email,
      password: "secret-pass",
      options: { emailRedirectTo: "https://evil.example/steal" },
    });
    const landed = await openLink(lastLink(server.dataDir, email));
    expect(landed.origin).toBe(SITE);
  });

  it("starts at once without confirmation when the server is set to autoconfirm", async () => {
    const auto = await startServer({ args: ["--autoconfirm"] });
    try {
      const { data, error } = await client(auto).auth.signUp({
        email: uniqueEmail(),
        password: "secret-pass",
      });
      expect(error).toBeNull();
      expect(data.session?.access_token).toBeTruthy();
      expect(readMail(auto.dataDir)).toEqual([]);
    } finally {
      await auto.stop();
    }
  });
});

describe("sessions", () => {
  it("rotates refresh tokens: each works once, and a reused one ends its whole session", async () => {
    const { sb } = await confirmedUser();
    const first = (await sb.auth.getSession()).data.session!;
    const refreshed = await sb.auth.refreshSession();
    expect(refreshed.error).toBeNull();
    const second = refreshed.data.session!;
    expect(second.refresh_token).not.toBe(first.refresh_token);
    const reuse = await fetch(`${server.url}/auth/v1/token?grant_type=refresh_token`, {
      method: "POST",
      headers: { apikey: server.anonKey, "content-type": "application/json" },
      body: JSON.stringify({ refresh_token: first.refresh_token }),
    });
    expect(reuse.status).toBe(400);
    expect(await reuse.json()).toMatchObject({ code: "refresh_token_already_used" });
    // The first token was copied: whoever holds the newer tokens is signed out too.
    expect((await sb.auth.refreshSession()).error).not.toBeNull();
    const rows = await fetch(`${server.url}/rest/v1/saved_items?select=id`, {
      headers: { apikey: server.anonKey, authorization: `Bearer ${second.access_token}` },
    });
    expect(rows.status).toBe(401);
  });

  it("signs out this device only, or every device", async () => {
    const { email, password } = await confirmedUser();
    const a = client(server);
    const b = client(server);
    await a.auth.signInWithPassword({ email, password });
    await b.auth.signInWithPassword({ email, password });
    const tokenA = (await a.auth.getSession()).data.session!.access_token;
    expect((await a.auth.signOut({ scope: "local" })).error).toBeNull();
    expect((await a.auth.getUser(tokenA)).error).not.toBeNull();
    expect((await b.auth.getUser()).data.user?.email).toBe(email);

    const c = client(server);
    await c.auth.signInWithPassword({ email, password });
    const refreshB = (await b.auth.getSession()).data.session!.refresh_token;
    expect((await c.auth.signOut()).error).toBeNull();
    const afterGlobal = await fetch(`${server.url}/auth/v1/token?grant_type=refresh_token`, {
      method: "POST",
      headers: { apikey: server.anonKey, "content-type": "application/json" },
      body: JSON.stringify({ refresh_token: refreshB }),
    });
    expect(afterGlobal.status).toBe(400);
  });
});

describe("e-mail links", () => {
  it("signs in by magic link (implicit) and refuses the link a second time", async () => {
    const { email } = await confirmedUser();
    const sb = client(server);
    expect(
      (await sb.auth.signInWithOtp({ email, options: { emailRedirectTo: CALLBACK } })).error,
    ).toBeNull();
    const link = lastLink(server.dataDir, email);
    const landed = fragmentParams(await openLink(link));
    expect(landed.get("type")).toBe("magiclink");
    expect((await sb.auth.getUser(landed.get("access_token")!)).data.user?.email).toBe(email);
    const reused = fragmentParams(await openLink(link));
    expect(reused.get("error_code")).toBe("otp_expired");
    expect(reused.get("access_token")).toBeNull();
  });

  it("signs in by magic link with PKCE: the link returns a code the client exchanges", async () => {
    const { email } = await confirmedUser();
    const sb = client(server, "pkce");
    expect(
      (await sb.auth.signInWithOtp({ email, options: { emailRedirectTo: CALLBACK } })).error,
    ).toBeNull();
    const landed = await openLink(lastLink(server.dataDir, email));
    const code = landed.searchParams.get("code");
    expect(code).toBeTruthy();
    // Another client without the verifier cannot use the code.
    const thief = await client(server, "pkce").auth.exchangeCodeForSession(code!);
    expect(thief.error).not.toBeNull();
    const { data, error } = await sb.auth.exchangeCodeForSession(code!);
    expect(error?.message ?? null).toBeNull();
    expect(data.session?.user.email).toBe(email);
  });

  it("verifies a link's token by POST as well", async () => {
    const { email } = await confirmedUser();
    const sb = client(server);
    await sb.auth.signInWithOtp({ email });
    const token = new URL(lastLink(server.dataDir, email)).searchParams.get("token")!;
    const { data, error } = await sb.auth.verifyOtp({ token_hash: token, type: "magiclink" });
    expect(error).toBeNull();
    expect(data.session?.user.email).toBe(email);
    const again = await client(server).auth.verifyOtp({ token_hash: token, type: "magiclink" });
    expect(again.error?.code).toBe("otp_expired");
  });

  it("creates an account from a magic link unless told not to", async () => {
    const email = uniqueEmail("otp-new");
    const refused = await client(server).auth.signInWithOtp({
      email,
      options: { shouldCreateUser: false },
    });
    expect(refused.error).not.toBeNull();
    expect((await client(server).auth.signInWithOtp({ email })).error).toBeNull();
    const landed = fragmentParams(await openLink(lastLink(server.dataDir, email)));
    expect(landed.get("access_token")).toBeTruthy();
  });

  it("resets a forgotten password by the recovery link", async () => {
    const { email } = await confirmedUser("old-password");
    const sb = client(server);
    expect((await sb.auth.resetPasswordForEmail(email, { redirectTo: CALLBACK })).error).toBeNull();
    // Unknown addresses get the same answer and no mail.
    const before = readMail(server.dataDir).length;
    expect((await sb.auth.resetPasswordForEmail(uniqueEmail("nobody"))).error).toBeNull();
    expect(readMail(server.dataDir).length).toBe(before);

    const params = fragmentParams(await openLink(lastLink(server.dataDir, email)));
    expect(params.get("type")).toBe("recovery");
    await sb.auth.setSession({
      access_token: params.get("access_token")!,
      refresh_token: params.get("refresh_token")!,
    });
    expect((await sb.auth.updateUser({ password: "new-password" })).error).toBeNull();
    expect(
      (await client(server).auth.signInWithPassword({ email, password: "old-password" })).error,
    ).not.toBeNull();
    expect(
      (await client(server).auth.signInWithPassword({ email, password: "new-password" })).error,
    ).toBeNull();
  });

  it("changes the e-mail address only after both inboxes confirm", async () => {
    const { sb, email } = await confirmedUser();
    const next = uniqueEmail("changed");
    const { data, error } = await sb.auth.updateUser(
      { email: next },
      { emailRedirectTo: CALLBACK },
    );
    expect(error).toBeNull();
    expect(data.user?.new_email).toBe(next);
    expect(data.user?.email).toBe(email);
    const first = await openLink(lastLink(server.dataDir, email));
    expect(fragmentParams(first).get("message")).toContain("other email");
    expect((await sb.auth.getUser()).data.user?.email).toBe(email);
    const second = fragmentParams(await openLink(lastLink(server.dataDir, next)));
    expect(second.get("type")).toBe("email_change");
    expect((await sb.auth.getUser()).data.user?.email).toBe(next);
    expect(
      (await client(server).auth.signInWithPassword({ email: next, password: "secret-pass" }))
        .error,
    ).toBeNull();
  });
});

describe("tokens and keys", () => {
  it("deletes a user only with the service key", async () => {
    const { sb, user } = await confirmedUser();
    const asUser = await fetch(`${server.url}/auth/v1/admin/users/${user.id}`, {
      method: "DELETE",
      headers: {
        apikey: server.anonKey,
        authorization: `Bearer ${(await sb.auth.getSession()).data.session!.access_token}`,
      },
    });
    expect(asUser.status).toBe(403);
    expect((await serviceClient(server).auth.admin.deleteUser(user.id)).error).toBeNull();
    expect((await sb.auth.getUser()).error).not.toBeNull();
  });

  it("refuses forged, unsigned and expired tokens and unknown keys", async () => {
    const b64 = (o: object) => Buffer.from(JSON.stringify(o)).toString("base64url");
    const claims = { sub: "x", role: "service_role", exp: Math.floor(Date.now() / 1000) + 600 };
    const unsigned = `${b64({ alg: "none", typ: "JWT" })}.${b64(claims)}.`;
    const [h, , s] = server.anonKey.split(".");
    const forged = `${h}.${b64(claims)}.${s}`;
    const expiredToken = `${b64({ alg: "HS256" })}.${b64({ ...claims, exp: 1 })}.${s}`;
    for (const token of [unsigned, forged, expiredToken]) {
      const res = await fetch(`${server.url}/rest/v1/saved_items?select=*`, {
        headers: { apikey: server.anonKey, authorization: `Bearer ${token}` },
      });
      expect(res.status).toBe(401);
    }
    for (const key of ["", forged, "junk"]) {
      const res = await fetch(`${server.url}/rest/v1/profiles?select=*`, {
        headers: key ? { apikey: key } : {},
      });
      expect(res.status).toBe(401);
    }
  });
});
