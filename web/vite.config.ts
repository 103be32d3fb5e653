import { existsSync, readdirSync, readFileSync } from "node:fs";
import type { IncomingMessage, ServerResponse } from "node:http";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import { VitePWA } from "vite-plugin-pwa";
import { headScriptSource } from "./shell/boot/headScript.ts";
import { staticPageFile } from "./shell/updates/staticPageAddress.ts";
import { buildSite, readGuideTexts } from "./site/build.ts";
import { cleanContactAddress } from "./site/pages.ts";

const i18nDir = fileURLToPath(new URL("./i18n", import.meta.url));
const HEAD_BOOT_MARKER = "/* turnaki:head-boot */";
const DICTIONARY_FILE = /^[A-Za-z]{2}-[A-Za-z]{2}\.json$/;

/** The language dictionaries, as flat files under /i18n/ for the static pages (the dev server
 *  finds them there already, web/i18n/ being its /i18n/). */
function dictionaryFiles(): Array<{ name: string; source: string }> {
  return readdirSync(i18nDir)
    .filter((name) => DICTIONARY_FILE.test(name))
    .map((name) => ({
      name,
      source: JSON.stringify(JSON.parse(readFileSync(`${i18nDir}/${name}`, "utf8"))),
    }));
}

const identity = JSON.parse(
  readFileSync(fileURLToPath(new URL("../identity.json", import.meta.url)), "utf8"),
) as { productName: string; description: string; version: string };
const guidesDir = fileURLToPath(new URL("./site/guides", import.meta.url));
const distDir = fileURLToPath(new URL("./dist", import.meta.url));

/**
 * The served build's addresses, as the desktop host and our server answer them: an information
 * page under a language segment ("/fr/about") is that page's file, and an address whose percent
 * escapes cannot be decoded is still the application, not a bare 404.
 */
function siteAddresses(request: IncomingMessage, _response: ServerResponse, next: () => void) {
  const [path = "/", query = ""] = (request.url ?? "/").split("?");
  try {
    decodeURIComponent(path);
  } catch {
    request.url = "/index.html";
    return next();
  }
  const file = staticPageFile(path, (candidate) => existsSync(`${distDir}${candidate}`));
  if (file) request.url = query ? `${file}?${query}` : file;
  next();
}

/** The application chunk main.tsx imports, fetched with the page rather than after main runs. */
function preloadApplication(): Plugin {
  return {
    name: "turnaki-preload-application",
    transformIndexHtml: {
      order: "post",
      handler: (html, context) => {
        const start = Object.values(context.bundle ?? {}).find(
          (file) => file.type === "chunk" && file.facadeModuleId?.endsWith("/shell/start.tsx"),
        );
        if (!start) return html;
        return html.replace(
          "</head>",
          `  <link rel="modulepreload" crossorigin href="/${start.fileName}">\n  </head>`,
        );
      },
    },
  };
}

function turnakiShell(): Plugin {
  return {
    name: "turnaki-shell",
    configurePreviewServer(server) {
      server.middlewares.use(siteAddresses);
    },
    transformIndexHtml: {
      order: "pre",
      // Before any style: language and theme marks for the first paint.
      handler: (html) => html.replace(HEAD_BOOT_MARKER, headScriptSource()),
    },
    generateBundle() {
      for (const { name, source } of dictionaryFiles()) {
        this.emitFile({ type: "asset", fileName: `i18n/${name}`, source });
      }
      // The information pages and guides, in every language they are published in.
      const dictionaries = new Map(
        dictionaryFiles().map(({ name, source }) => [
          name.replace(/\.json$/, ""),
          JSON.parse(source) as Record<string, string>,
        ]),
      );
      const settings = {
        origin: (process.env.VITE_PUBLIC_SITE_ORIGIN ?? "https://turnaki.app").replace(/\/+$/, ""),
        contactAddress: cleanContactAddress(process.env.VITE_CONTACT_EMAIL),
        version: identity.version,
      };
      for (const file of buildSite(dictionaries, readGuideTexts(guidesDir), settings)) {
        this.emitFile({ type: "asset", ...file });
      }
      // The static pages' own copy of the first-paint marks (language and theme).
      this.emitFile({ type: "asset", fileName: "locale-boot.js", source: headScriptSource() });
    },
  };
}

export default defineConfig({
  plugins: [
    react(),
    turnakiShell(),
    preloadApplication(),
    VitePWA({
      // Our own worker (shell/updates/sw/sw.ts); the build only injects its file list.
      strategies: "injectManifest",
      srcDir: "shell/updates/sw",
      filename: "sw.ts",
      injectRegister: false,
      manifestFilename: "manifest.webmanifest",
      // The worker names the icons it keeps itself; the 1024-pixel one is left to the network.
      includeManifestIcons: false,
      injectManifest: {
        globPatterns: ["index.html", "assets/**/*.{js,css,woff2}", "i18n/en-GB.json"],
        // The spreadsheet reader is large but Spin Sheet needs it offline too.
        maximumFileSizeToCacheInBytes: 8 * 1024 * 1024,
      },
      manifest: {
        name: identity.productName,
        short_name: identity.productName,
        description: identity.description,
        start_url: "/",
        scope: "/",
        display: "standalone",
        background_color: "#0a0c29",
        theme_color: "#151854",
        icons: [
          { src: "/icons/icon-192.png", sizes: "192x192", type: "image/png" },
          { src: "/icons/icon-512.png", sizes: "512x512", type: "image/png" },
          { src: "/icons/icon-1024.png", sizes: "1024x1024", type: "image/png" },
          { src: "/icons.svg", sizes: "any", type: "image/svg+xml" },
        ],
      },
    }),
  ],
  base: "/",
  build: {
    outDir: "dist",
    assetsDir: "assets",
    sourcemap: false,
    target: "es2022",
    rolldownOptions: {
      input: {
        index: fileURLToPath(new URL("./index.html", import.meta.url)),
        // The static information pages' translator, at a stable address.
        "i18n-static": fileURLToPath(new URL("./base/i18n/static/staticPages.ts", import.meta.url)),
        // /explore's search field.
        "explore-search": fileURLToPath(new URL("./site/exploreSearch.ts", import.meta.url)),
        // /downloads' list of the packages the site's server has.
        "downloads-list": fileURLToPath(new URL("./site/downloadsList.ts", import.meta.url)),
      },
      output: {
        entryFileNames: (chunk) =>
          ["i18n-static", "explore-search", "downloads-list"].includes(chunk.name)
            ? `${chunk.name}.js`
            : "assets/[name]-[hash].js",
      },
    },
  },
  // identity.json lives at the repository root; nothing else outside web/ is served.
  server: {
    host: "127.0.0.1",
    port: 5173,
    fs: { allow: [".", fileURLToPath(new URL("../identity.json", import.meta.url))] },
  },
  preview: { host: "127.0.0.1", port: 4173, strictPort: true },
  test: {
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules", "dist", "e2e"],
    environment: "node",
    passWithNoTests: true,
    // Unit tests are decided by what they assert, never by the clock: a loaded CI machine gets time.
    testTimeout: 60_000,
  },
});
