import { defineConfig } from "vitest/config";

// Benchmarks that need the front end's module environment (run by bench/*.sh, never by make test).
export default defineConfig({
  test: {
    include: ["bench/**/*.vbench.ts"],
    environment: "node",
    testTimeout: 600_000,
  },
});
