import { fileURLToPath } from "node:url";
import { build } from "vite";

const webDir = fileURLToPath(new URL("../..", import.meta.url));

/**
 * Bundles one front-end module (as the production build compiles it) into a script that sets
 * `window[globalName]` to its exports, for tests that call a module directly in the browser.
 */
export async function bundleModule(entry: string, globalName: string): Promise<string> {
  const result = await build({
    configFile: false,
    root: webDir,
    logLevel: "silent",
    // Library builds leave this to the consumer; the page has no `process`.
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      write: false,
      minify: false,
      target: "es2022",
      lib: { entry: `${webDir}/${entry}`, formats: ["iife"], name: globalName },
    },
  });
  const outputs = Array.isArray(result) ? result : [result];
  for (const output of outputs) {
    if ("output" in output) {
      const chunk = output.output.find((item) => item.type === "chunk");
      if (chunk && "code" in chunk) return chunk.code;
    }
  }
  throw new Error(`could not bundle ${entry}`);
}
