/// <reference lib="webworker" />
// The web site's service worker. The build injects the list of its files (with revisions) into
// `self.__WB_MANIFEST`; precaching and routing follow rules.ts.
import { CacheExpiration } from "workbox-expiration";
import { registerRoute } from "workbox-routing";
import { StaleWhileRevalidate } from "workbox-strategies";
import { ExpirationPlugin } from "workbox-expiration";
import {
  CLOUD_SYNC_TAG,
  FLUSH_CLOUD_SYNC_MESSAGE,
  OFFLINE_PAGE,
  RELEASE_CACHE,
  RUNTIME_CACHE,
  RUNTIME_MAX_ENTRIES,
  SHELL_ADDRESS,
  SKIP_WAITING_MESSAGE,
  isStaleCache,
  offlineComment,
  routeRequest,
} from "./rules";

declare const self: ServiceWorkerGlobalScope & {
  __WB_MANIFEST: Array<{ url: string; revision: string | null } | string>;
};

/** Always present in the release cache, besides the build's own files. */
const ALWAYS_PRECACHED = [
  SHELL_ADDRESS,
  "/manifest.webmanifest",
  "/favicon.ico",
  "/icons.svg",
  "/icons/icon-32.png",
  "/icons/icon-48.png",
  "/icons/icon-180.png",
  "/icons/icon-192.png",
  "/icons/icon-512.png",
  "/brand/logo-96-light.png",
  "/brand/logo-96-dark.png",
  "/static-theme.css?v=9.0.0",
  "/i18n-static.js?v=9.0.0",
  "/locale-boot.js",
];

function precacheUrls(): string[] {
  const fromBuild = self.__WB_MANIFEST.map(
    (entry) =>
      new URL(typeof entry === "string" ? entry : entry.url, self.location.origin).pathname,
  );
  return [...new Set([...ALWAYS_PRECACHED, ...fromBuild])];
}

const runtimeExpiration = new CacheExpiration(RUNTIME_CACHE, { maxEntries: RUNTIME_MAX_ENTRIES });

async function putRuntime(key: RequestInfo, response: Response): Promise<void> {
  const cache = await caches.open(RUNTIME_CACHE);
  await cache.put(key, response);
  const url = typeof key === "string" ? new URL(key, self.location.origin).href : key.url;
  await runtimeExpiration.updateTimestamp(url);
  await runtimeExpiration.expireEntries();
}

/** Fetches without the HTTP cache; a redirect counts as a failure. */
async function fetchFresh(url: string): Promise<Response> {
  const response = await fetch(url, { cache: "no-store", redirect: "error" });
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return response;
}

// Install: every file on its own, so one failure never fails the release.
self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      let cache: Cache;
      try {
        cache = await caches.open(RELEASE_CACHE);
      } catch {
        return; // No Cache Storage: the worker still answers from the network.
      }
      await Promise.all(
        precacheUrls().map(async (url) => {
          try {
            await cache.put(url, await fetchFresh(url));
          } catch {
            // Skipped; it is fetched (and kept, if it is a build asset) on first use.
          }
        }),
      );
      await self.skipWaiting();
    })(),
  );
});

// Activate: drop older releases' caches and this release's files that the build no longer has.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      try {
        for (const name of await caches.keys()) {
          if (isStaleCache(name)) await caches.delete(name);
        }
        const wanted = new Set(precacheUrls());
        const cache = await caches.open(RELEASE_CACHE);
        for (const request of await cache.keys()) {
          const url = new URL(request.url);
          if (url.pathname.startsWith("/assets/") && !wanted.has(url.pathname)) {
            await cache.delete(request);
          }
        }
      } catch {
        // A cache that cannot be opened is left as it is.
      }
      await self.clients.claim();
    })(),
  );
});

async function cached(key: RequestInfo, cacheName?: string): Promise<Response | undefined> {
  try {
    // Build files are the same for every requester: a "Vary: Origin" must not hide them.
    const options = { ignoreVary: true };
    return cacheName
      ? await (await caches.open(cacheName)).match(key, options)
      : await caches.match(key, options);
  } catch {
    return undefined;
  }
}

function offlinePage(): Response {
  return new Response(OFFLINE_PAGE, {
    status: 200,
    headers: { "Content-Type": "text/html; charset=utf-8" },
  });
}

async function firstCached(keys: readonly string[]): Promise<Response> {
  for (const key of keys) {
    const hit = await cached(key);
    if (hit) return hit;
  }
  return offlinePage();
}

async function standalonePage(request: Request): Promise<Response> {
  try {
    const response = await fetch(request);
    if (response.ok && response.type !== "opaqueredirect" && !response.redirected) {
      await putRuntime(request.url, response.clone()).catch(() => undefined);
    }
    return response;
  } catch {
    const hit = await cached(request.url);
    return hit ?? firstCached([SHELL_ADDRESS, "/"]);
  }
}

async function appNavigation(): Promise<Response> {
  try {
    const response = await fetchFresh(SHELL_ADDRESS);
    const copy = response.clone();
    await caches
      .open(RELEASE_CACHE)
      .then((cache) => cache.put(SHELL_ADDRESS, copy))
      .catch(() => undefined);
    return response;
  } catch {
    return firstCached([SHELL_ADDRESS, "/", "/index.html"]);
  }
}

async function embedNavigation(request: Request): Promise<Response> {
  try {
    return await fetch(request);
  } catch {
    return offlinePage();
  }
}

function offlineCommentResponse(pathname: string): Response | undefined {
  const comment = offlineComment(pathname);
  if (!comment) return undefined;
  return new Response(comment.body, {
    status: 503,
    statusText: "Offline",
    headers: { "Content-Type": comment.contentType, "Cache-Control": "no-store" },
  });
}

async function staticShared(request: Request, url: URL): Promise<Response> {
  try {
    const response = await fetch(request, { cache: "no-store" });
    if (response.ok) {
      const copy = response.clone();
      await caches
        .open(RELEASE_CACHE)
        .then((cache) => cache.put(request, copy))
        .catch(() => undefined);
    }
    return response;
  } catch {
    return (await cached(request)) ?? offlineCommentResponse(url.pathname) ?? Response.error();
  }
}

async function asset(request: Request, url: URL, keep: boolean): Promise<Response> {
  const hit = await cached(request, RELEASE_CACHE);
  if (hit) return hit;
  try {
    const response = await fetch(request);
    if (keep && response.ok) {
      const copy = response.clone();
      await caches
        .open(RELEASE_CACHE)
        .then((cache) => cache.put(request, copy))
        .catch(() => undefined);
    }
    return response;
  } catch {
    return (
      (await cached(request)) ??
      offlineCommentResponse(url.pathname) ??
      (await firstCached([SHELL_ADDRESS]))
    );
  }
}

const publicReads = new StaleWhileRevalidate({
  cacheName: RUNTIME_CACHE,
  plugins: [new ExpirationPlugin({ maxEntries: RUNTIME_MAX_ENTRIES })],
});

registerRoute(
  ({ request, url }) =>
    request.method === "GET" &&
    routeRequest(url, self.location.origin, false).kind === "publicRead",
  (options) => {
    const route = routeRequest(options.url, self.location.origin, false);
    if (route.kind === "publicRead" && route.fresh) return fetch(options.request);
    return publicReads.handle(options);
  },
);

registerRoute(
  ({ request, url }) => {
    if (request.method !== "GET") return false;
    const kind = routeRequest(url, self.location.origin, request.mode === "navigate").kind;
    return kind !== "foreign" && kind !== "backend" && kind !== "publicRead";
  },
  ({ request, url }) => {
    const route = routeRequest(url, self.location.origin, request.mode === "navigate");
    switch (route.kind) {
      case "standalonePage":
        return standalonePage(request);
      case "embed":
        return embedNavigation(request);
      case "appNavigation":
        return appNavigation();
      case "staticShared":
        return staticShared(request, url);
      case "asset":
        return asset(request, url, route.keep);
      default:
        return fetch(request);
    }
  },
);

self.addEventListener("message", (event) => {
  const data: unknown = event.data;
  if (
    typeof data === "object" &&
    data !== null &&
    (data as { type?: unknown }).type === SKIP_WAITING_MESSAGE
  ) {
    void self.skipWaiting();
  }
});

interface SyncEvent extends ExtendableEvent {
  readonly tag: string;
}

self.addEventListener("sync" as keyof ServiceWorkerGlobalScopeEventMap, (event) => {
  const sync = event as unknown as SyncEvent;
  if (sync.tag !== CLOUD_SYNC_TAG) return;
  sync.waitUntil(
    self.clients.matchAll({ type: "window", includeUncontrolled: true }).then((clients) => {
      for (const client of clients) client.postMessage({ type: FLUSH_CLOUD_SYNC_MESSAGE });
    }),
  );
});
