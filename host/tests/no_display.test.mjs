import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

test("without a display the program stops and names the web build", () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(process.env.TURNAKI_BIN, [], {
    env,
    encoding: "utf8",
    timeout: 60_000,
  });
  assert.equal(run.status, 1);
  assert.match(
    run.stderr,
    /^Turnaki: running the application failed: .*display/m,
  );
  assert.match(run.stderr, /make site/);
});

test("make run without a display says so before building anything", () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const scratch = mkdtempSync(join(tmpdir(), "turnaki-run-"));
  const build = join(scratch, "build"); // would be created by the first build step
  try {
    const root = fileURLToPath(new URL("../..", import.meta.url));
    const run = spawnSync(
      "make",
      ["-C", root, "--no-print-directory", "run", `BUILD=${build}`],
      {
        env,
        encoding: "utf8",
        timeout: 60_000,
      },
    );
    assert.notEqual(run.status, 0);
    assert.match(run.stdout, /^No display found: .*make site/m);
    assert.equal(existsSync(build), false, "nothing was built");
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});
