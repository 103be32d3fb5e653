import { readdirSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import { headScriptSource } from "./shell/boot/headScript.ts";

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

function turnakiShell(): Plugin {
  return {
    name: "turnaki-shell",
    transformIndexHtml: {
      order: "pre",
      // Before any style: language and theme marks for the first paint.
      handler: (html) => html.replace(HEAD_BOOT_MARKER, headScriptSource()),
    },
    generateBundle() {
      for (const { name, source } of dictionaryFiles()) {
        this.emitFile({ type: "asset", fileName: `i18n/${name}`, source });
      }
    },
  };
}

export default defineConfig({
  plugins: [react(), turnakiShell()],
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
      },
      output: {
        entryFileNames: (chunk) =>
          chunk.name === "i18n-static" ? "i18n-static.js" : "assets/[name]-[hash].js",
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
  },
});
