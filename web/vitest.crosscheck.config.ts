import { defineConfig } from "vitest/config";

// The engine cross-check: the front end's verdicts against the C++ verifier's (make test-cross,
// which passes the verifier's path in TURNAKI_VERIFY).
export default defineConfig({
  test: {
    include: ["engine/crosscheck/**/*.crosscheck.ts"],
    environment: "node",
    testTimeout: 300_000,
    hookTimeout: 300_000,
  },
});
