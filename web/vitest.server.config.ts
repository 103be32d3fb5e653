import { defineConfig } from "vitest/config";

// Backend tests: the real pinned client against real turnaki-server processes on loopback.
export default defineConfig({
  test: {
    include: ["server-tests/**/*.server.ts"],
    globalSetup: ["server-tests/support/global.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // Two cores: one server (or database cluster) at a time.
    fileParallelism: false,
  },
});
