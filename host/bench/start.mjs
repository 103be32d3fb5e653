// Cold start of the desktop program to the front end's first paint, and memory after start.
// Run under a display and a session bus (bench/host.sh arranges both).
import { readFileSync } from "node:fs";
import { Host, makeHome } from "../tests/window/harness.mjs";

const runs = Number(process.env.RUNS ?? 3);
const rssKiB = (pid) => {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
  } catch {
    return 0;
  }
};
const rows = [];
for (let i = 0; i < runs; i++) {
  const home = makeHome(); // fresh profile each time: nothing cached from an earlier start
  const spawned = Date.now();
  const host = await Host.start(home);
  const t = await host.eval(`
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const paint = performance.getEntriesByType("paint");
    const first = paint.find((e) => e.name === "first-contentful-paint") ?? paint[0];
    const nav = performance.getEntriesByType("navigation")[0];
    return { origin: performance.timeOrigin, paint: first ? first.startTime : null,
             load: nav ? nav.loadEventEnd : null };`);
  await new Promise((r) => setTimeout(r, 1000));
  const helpers = host.helpers();
  rows.push({
    paint: t.paint === null ? NaN : t.origin + t.paint - spawned,
    load: t.load === null ? NaN : t.origin + t.load - spawned,
    hostRss: rssKiB(host.child.pid),
    totalRss: [host.child.pid, ...helpers].reduce((sum, pid) => sum + rssKiB(pid), 0),
  });
  await host.stop();
  home.remove();
}
const median = (key) => rows.map((r) => r[key]).sort((a, b) => a - b)[Math.floor(rows.length / 2)];
console.log(`| measure (median of ${runs} cold starts) | value | aim |`);
console.log("|---|---|---|");
console.log(`| start to first contentful paint | ${median("paint").toFixed(0)} ms | < 1000 ms |`);
console.log(`| start to page load | ${median("load").toFixed(0)} ms | |`);
console.log(`| resident memory, host process | ${(median("hostRss") / 1024).toFixed(1)} MiB | |`);
console.log(
  `| resident memory, host + web view processes | ${(median("totalRss") / 1024).toFixed(1)} MiB | |`,
);
