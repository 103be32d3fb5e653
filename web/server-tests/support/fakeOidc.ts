// A small fake OpenID Connect provider on loopback, standing in for Google in tests.
import { createServer, type Server } from "node:http";

export interface Identity {
  sub: string;
  email: string;
  email_verified: boolean;
  nonce?: string;
}

export interface FakeOidc {
  issuer: string;
  readonly clientId: string;
  readonly clientSecret: string;
  /** What the provider says about the next person who signs in. */
  nextIdentity: Identity;
  /** The server arguments and environment that point a turnaki-server at this provider. */
  serverArgs: readonly string[];
  readonly serverEnv: Readonly<Record<string, string>>;
  close(): void;
}

const b64 = (o: object) => Buffer.from(JSON.stringify(o)).toString("base64url");

export async function startFakeOidc(): Promise<FakeOidc> {
  const clientId = "turnaki-client";
  const clientSecret = "provider-secret";
  const codes = new Map<string, { nonce: string; redirect: string }>();
  let issuer = "";
  const fake: FakeOidc = {
    issuer,
    clientId,
    clientSecret,
    nextIdentity: { sub: "", email: "", email_verified: true },
    serverArgs: [],
    serverEnv: { TURNAKI_OIDC_CLIENT_SECRET: clientSecret },
    close: () => server.close(),
  };
  const server: Server = createServer((req, res) => {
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
      if (url.searchParams.get("client_id") !== clientId) {
        res.writeHead(400).end("unknown client");
        return;
      }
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
          form.get("client_secret") !== clientSecret ||
          form.get("redirect_uri") !== grant.redirect
        ) {
          res
            .writeHead(400, { "content-type": "application/json" })
            .end('{"error":"invalid_grant"}');
          return;
        }
        const claims = {
          iss: issuer,
          aud: clientId,
          exp: Math.floor(Date.now() / 1000) + 300,
          nonce: grant.nonce,
          ...fake.nextIdentity,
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
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  const address = server.address();
  issuer = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
  fake.issuer = issuer;
  fake.serverArgs = ["--oidc-issuer", issuer, "--oidc-client-id", clientId];
  return fake;
}
