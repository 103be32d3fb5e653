// The install tree as a packager gets it: `cmake --install` (what `make install` runs) into a
// DESTDIR, checked file by file and by the desktop's own validators, then removed again by the
// uninstall script `make uninstall` runs.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import {
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../..", import.meta.url));
const build = process.env.TURNAKI_BUILD_DIR ?? join(root, "build");
const identity = JSON.parse(readFileSync(join(root, "identity.json"), "utf8"));
const id = identity.identifier;
const prefix = "/opt/turnaki-test";
const sizes = [16, 24, 32, 48, 64, 128, 256];

const expected = [
  "bin/turnaki",
  `share/applications/${id}.desktop`,
  `share/metainfo/${id}.metainfo.xml`,
  ...sizes.map((s) => `share/icons/hicolor/${s}x${s}/apps/${id}.png`),
  `share/icons/hicolor/scalable/apps/${id}.svg`,
  // The server and its service (server/tests/install.test.mjs checks them).
  "bin/turnaki-server",
  "lib/systemd/system/turnaki-server.service",
  "lib/sysusers.d/turnaki-server.conf",
].sort();

let destdir;
const installed = (rel) => join(destdir, prefix, rel);

function filesUnder(dir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => !entry.isDirectory())
    .map((entry) =>
      relative(dir, join(entry.parentPath ?? entry.path, entry.name)),
    )
    .sort();
}

before(() => {
  destdir = mkdtempSync(join(tmpdir(), "turnaki-install-"));
  // The install script `make install` runs: it also notes the folders it creates.
  execFileSync(join(root, "host/packaging/install"), [build, destdir, prefix], {
    stdio: "ignore",
  });
});
after(() => rmSync(destdir, { recursive: true, force: true }));

test("the tree holds exactly the program, its entry, icons and metadata", () => {
  assert.deepEqual(filesUnder(join(destdir, prefix)), expected);
  assert.ok(
    statSync(installed("bin/turnaki")).mode & 0o111,
    "the program is executable",
  );
  for (const size of sizes) {
    const png = readFileSync(
      installed(`share/icons/hicolor/${size}x${size}/apps/${id}.png`),
    );
    // IHDR: width and height, big-endian, right after the signature and chunk header.
    assert.deepEqual(
      [png.readUInt32BE(16), png.readUInt32BE(20)],
      [size, size],
    );
  }
});

test("the desktop entry passes desktop-file-validate and names the installed program and icon", () => {
  const entry = installed(`share/applications/${id}.desktop`);
  const run = spawnSync("desktop-file-validate", [entry], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.equal(run.stdout + run.stderr, "", "no warnings or hints");
  const text = readFileSync(entry, "utf8");
  assert.match(text, /^Exec=turnaki$/m);
  assert.match(text, new RegExp(`^Icon=${id}$`, "m"));
  assert.match(text, new RegExp(`^Name=${identity.productName}$`, "m"));
  assert.match(text, new RegExp(`^StartupWMClass=${id}$`, "m"));
  // Every language of the interface but the two English ones has its own comment and name.
  const languages = readdirSync(join(root, "web/i18n")).filter((f) =>
    f.endsWith(".json"),
  );
  const comments = text.match(/^Comment\[[^\]]+\]=.+$/gm) ?? [];
  const names = text.match(/^GenericName\[[^\]]+\]=.+$/gm) ?? [];
  assert.equal(comments.length, languages.length - 2);
  assert.equal(names.length, languages.length - 2);
});

test("the AppStream metadata passes appstreamcli validate and matches the identity", () => {
  const metainfo = installed(`share/metainfo/${id}.metainfo.xml`);
  const run = spawnSync(
    "appstreamcli",
    ["validate", "--no-net", "--pedantic", metainfo],
    {
      encoding: "utf8",
    },
  );
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.doesNotMatch(run.stdout, /^[EWI]: /m);
  const xml = readFileSync(metainfo, "utf8");
  assert.match(xml, new RegExp(`<id>${id}</id>`));
  assert.match(
    xml,
    new RegExp(`<launchable type="desktop-id">${id}.desktop</launchable>`),
  );
  assert.match(
    xml,
    new RegExp(
      `<release version="${identity.version}" date="${identity.releaseDate}"`,
    ),
  );
});

test("uninstall removes every installed file and nothing else", () => {
  const neighbour = installed("share/applications/someone-else.desktop");
  execFileSync("cp", [
    installed(`share/applications/${id}.desktop`),
    neighbour,
  ]);
  const uninstall = join(root, "host/packaging/uninstall");
  const list = join(build, "installed-files.txt");
  execFileSync(uninstall, [list, destdir, prefix], { stdio: "ignore" });
  assert.deepEqual(filesUnder(join(destdir, prefix)), [
    "share/applications/someone-else.desktop",
  ]);
  // The folders the install made are gone too, but for those still holding the neighbour.
  const folders = readdirSync(destdir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => relative(destdir, join(entry.parentPath ?? entry.path, entry.name)))
    .sort();
  assert.deepEqual(folders, [
    "opt",
    "opt/turnaki-test",
    "opt/turnaki-test/share",
    "opt/turnaki-test/share/applications",
  ]);
  // A second run finds nothing left to remove and still succeeds.
  execFileSync(uninstall, [list, destdir, prefix], { stdio: "ignore" });
});
