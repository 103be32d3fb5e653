// The server's part of `make install`: the program, a systemd unit that passes systemd's own
// check and hardens the service, and the sysusers.d entry for its user; removed by uninstall.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../..", import.meta.url));
const build = process.env.TURNAKI_BUILD_DIR ?? join(root, "build");
const prefix = "/opt/turnaki-server-test";
const files = [
  "bin/turnaki-server",
  "lib/systemd/system/turnaki-server.service",
  "lib/sysusers.d/turnaki-server.conf",
];

let destdir;
const installed = (rel) => join(destdir, prefix, rel);

before(() => {
  destdir = mkdtempSync(join(tmpdir(), "turnaki-server-install-"));
  execFileSync(
    "cmake",
    ["--install", build, "--prefix", prefix, "--component", "server"],
    {
      env: { ...process.env, DESTDIR: destdir },
      stdio: "ignore",
    },
  );
});
after(() => rmSync(destdir, { recursive: true, force: true }));

test("the unit runs the installed program as its own user, restarts it and hardens it", () => {
  for (const f of files) assert.ok(existsSync(installed(f)), f);
  const unit = readFileSync(
    installed("lib/systemd/system/turnaki-server.service"),
    "utf8",
  );
  const settings = new Map();
  for (const line of unit.split("\n")) {
    const m = /^(\w+)=(.*)$/.exec(line);
    if (m) settings.set(m[1], [...(settings.get(m[1]) ?? []), m[2]]);
  }
  const one = (key) => settings.get(key)?.at(-1);
  assert.equal(one("ExecStart"), `${prefix}/bin/turnaki-server`);
  assert.equal(one("User"), "turnaki-server");
  assert.equal(one("Restart"), "on-failure");
  assert.equal(one("StateDirectory"), "turnaki-server");
  assert.equal(one("Environment"), "TURNAKI_DATA=/var/lib/turnaki-server");
  for (const [key, value] of [
    ["ProtectSystem", "strict"],
    ["ProtectHome", "yes"],
    ["PrivateTmp", "yes"],
    ["NoNewPrivileges", "yes"],
    ["PrivateDevices", "yes"],
    ["CapabilityBoundingSet", ""],
  ])
    assert.equal(one(key), value, key);
  const sysusers = readFileSync(
    installed("lib/sysusers.d/turnaki-server.conf"),
    "utf8",
  );
  assert.match(sysusers, /^u turnaki-server - .* \/var\/lib\/turnaki-server$/m);
});

test("systemd-analyze verify finds nothing to say about the unit", () => {
  // verify looks for ExecStart on the real root, so point it at the staged program.
  const unit = readFileSync(
    installed("lib/systemd/system/turnaki-server.service"),
    "utf8",
  );
  const staged = join(destdir, "turnaki-server.service");
  writeFileSync(
    staged,
    unit.replace(
      /^ExecStart=.*$/m,
      `ExecStart=${installed("bin/turnaki-server")}`,
    ),
  );
  const run = spawnSync("systemd-analyze", ["verify", staged], {
    encoding: "utf8",
  });
  assert.equal(
    run.error,
    undefined,
    "systemd-analyze is installed (scripts/setup)",
  );
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.equal((run.stdout + run.stderr).trim(), "");
});

test("uninstall removes the server's files", () => {
  const neighbour = installed("lib/systemd/system/other.service");
  copyFileSync(
    installed("lib/systemd/system/turnaki-server.service"),
    neighbour,
  );
  execFileSync(
    join(root, "host/packaging/uninstall"),
    [join(build, "installed-files.txt"), destdir, prefix],
    {
      stdio: "ignore",
    },
  );
  for (const f of files) assert.equal(existsSync(installed(f)), false, f);
  assert.ok(existsSync(neighbour));
});
