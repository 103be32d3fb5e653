// The server's announced draws (/api/announcements): read by anyone, changed by the organiser with
// their access token.
import type { DrawRecord, RecordInputs } from "../../engine";
import { parseAnnouncement, type Announcement } from "./announcement";

export class AnnouncementError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

async function call(base: string, path: string, token?: string, body?: unknown): Promise<unknown> {
  const res = await fetch(`${base}/api/announcements${path}`, {
    method: body === undefined ? "GET" : "POST",
    headers: {
      ...(body === undefined ? {} : { "content-type": "application/json" }),
      ...(token ? { authorization: `Bearer ${token}` } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
    cache: "no-store",
  });
  const answer = (await res.json().catch(() => ({}))) as { error?: unknown };
  if (!res.ok) {
    const message = typeof answer.error === "string" ? answer.error : `HTTP ${res.status}`;
    throw new AnnouncementError(res.status, message);
  }
  return answer;
}

export async function fetchAnnouncement(base: string, id: string): Promise<Announcement> {
  const a = parseAnnouncement(await call(base, `/${encodeURIComponent(id)}`));
  if (!a) throw new AnnouncementError(0, "not an announced draw");
  return a;
}

export async function announce(
  base: string,
  token: string,
  request: object,
): Promise<{ id: string; commitment: string; announcedAt: string }> {
  return (await call(base, "", token, request)) as {
    id: string;
    commitment: string;
    announcedAt: string;
  };
}

export async function revealWitness(
  base: string,
  token: string,
  id: string,
): Promise<{ witness: string; revealedAt: string }> {
  return (await call(base, `/${encodeURIComponent(id)}/reveal`, token, {})) as {
    witness: string;
    revealedAt: string;
  };
}

export async function publishRecord(
  base: string,
  token: string,
  id: string,
  record: DrawRecord,
  inputs: RecordInputs,
): Promise<Announcement | undefined> {
  return parseAnnouncement(
    await call(base, `/${encodeURIComponent(id)}/record`, token, { record, inputs }),
  );
}

export async function cancelAnnouncement(
  base: string,
  token: string,
  id: string,
): Promise<{ cancelledAt: string }> {
  return (await call(base, `/${encodeURIComponent(id)}/cancel`, token, {})) as {
    cancelledAt: string;
  };
}
