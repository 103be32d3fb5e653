// The desktop program against a bare WebKitGTK window on the same build and scheme
// (turnaki_bare_window): launch to first contentful paint, home to wheel, and memory with the
// home page open. Programs take turns within each round so machine load hits them alike.
// Run under a display and a session bus (bench/host.sh arranges both). Prints JSON.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { Host, makeHome } from "../tests/window/harness.mjs";
import { HOME_READY, OPEN_WHEEL, SETTLE_MS, median } from "./page_timing.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const runs = Number(process.argv[2] ?? 3);
const bare = [`${root}/build/host/turnaki_bare_window`, `${root}/web/dist`];
const programs = {
  ours: [`${root}/build/bin/turnaki`],
  bare,
  bareNoCompositing: [...bare, "--no-compositing"],
};

// Proportional set size: shared library pages are split between the processes that map them.
function pssKiB(pid) {
  try {
    return Number(
      /^Pss:\s+(\d+)/m.exec(
        readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"),
      )[1],
    );
  } catch {
    return 0;
  }
}
const comm = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
};

async function measure(command) {
  const home = makeHome(); // a fresh profile: nothing cached from an earlier start
  const spawned = Date.now();
  const host = await Host.start(home, { command });
  try {
    const painted = await host.eval(HOME_READY);
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    const webkit = host
      .helpers()
      .filter((pid) => comm(pid).startsWith("WebKit"));
    const memory = {
      hostPss: pssKiB(host.child.pid),
      webkitPss: webkit.reduce((sum, pid) => sum + pssKiB(pid), 0),
    };
    const openWheel = await host.eval(OPEN_WHEEL);
    return {
      paint: painted === null ? NaN : painted - spawned,
      openWheel,
      ...memory,
    };
  } finally {
    await host.stop();
    home.remove();
  }
}

const rows = Object.fromEntries(
  Object.keys(programs).map((name) => [name, []]),
);
for (let i = 0; i < runs; i++) {
  for (const [name, command] of Object.entries(programs))
    rows[name].push(await measure(command));
}
const result = {};
for (const [name, list] of Object.entries(rows)) {
  result[name] = Object.fromEntries(
    ["paint", "openWheel", "hostPss", "webkitPss"].map((k) => [
      k,
      median(list.map((r) => r[k])),
    ]),
  );
}
console.log(JSON.stringify(result));
