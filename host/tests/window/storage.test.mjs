import assert from "node:assert/strict";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { after, test } from "node:test";
import { Host, identity, makeHome } from "./harness.mjs";

const home = makeHome();
after(() => home.remove());

test("local storage survives a restart, kept in the per-user data folder", async () => {
  const value = `kept-${process.pid}`;
  const first = await Host.start(home);
  await first.eval(`localStorage.setItem("turnaki:window-test", ${JSON.stringify(value)})`);
  assert.deepEqual(await first.stop(), { code: 0, signal: null });

  const profile = join(home.data, identity.identifier);
  assert.ok(existsSync(profile) && readdirSync(profile).length > 0, `profile in ${profile}`);

  const second = await Host.start(home);
  try {
    assert.equal(await second.eval(`return localStorage.getItem("turnaki:window-test")`), value);
  } finally {
    await second.stop();
  }
});
