import { defineConfig } from "vitest/config";

// Browser tests: the production build (web/dist) served on loopback, driven in Debian's Chromium.
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    globalSetup: ["e2e/support/serve.ts"],
    testTimeout: 60_000,
    // expect.poll waits for the page to catch up; on a loaded machine a second is not enough.
    // Patience only: a condition that never comes true still fails.
    expect: { poll: { timeout: 15_000 } },
    hookTimeout: 60_000,
    // Two cores: one Chromium at a time keeps the tests steady.
    fileParallelism: false,
  },
});
