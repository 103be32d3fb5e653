#!/usr/bin/env bash
# Desktop host. Aims: launch to first contentful paint within 1.2x of a bare WebKitGTK 6.0 window
# on the same build and scheme (host/bench/bare_window.cpp); home to wheel within 2x of headless
# Chromium on the same build; asset lookup under 2 us per key; no start-up work that grows with
# the number of assets. Also the executable's size and the memory of the program's processes
# against the bare window's (the difference is the program's own).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/turnaki
bare=build/host/turnaki_bare_window
for f in "$bin" "$bare"; do [ -x "$f" ] || { echo "$f is missing: run make build"; exit 1; }; done
runs="${RUNS:-3}"

kib() { echo "$(( $(stat -c %s "$1") / 1024 )) KiB"; }
echo "| file | size |"
echo "|---|---|"
echo "| executable build/bin/turnaki | $(kib "$bin") |"
echo "| of which the asset store | $(kib build/host/assets.bin) |"
echo "| front end build (web/dist) | $(( $(du -sb web/dist | cut -f1) / 1024 )) KiB |"
echo
build/host/turnaki_host_lookup_bench
echo

# A virtual display and a session bus of its own, as the window tests use.
windows=$(xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- env GTK_A11Y=none \
  node host/bench/start.mjs "$runs" 2>/dev/null | tail -n 1)
chromium=$(cd web && npx --no-install tsx ../host/bench/chromium_switch.mts "$runs" | tail -n 1)
load="$(cut -d' ' -f1-3 /proc/loadavg)"

WINDOWS="$windows" CHROMIUM="$chromium" RUNS="$runs" node --input-type=module -e '
const w = JSON.parse(process.env.WINDOWS);
const c = JSON.parse(process.env.CHROMIUM);
const ms = (v) => `${Math.round(v)} ms`;
const mib = (v) => `${(v / 1024).toFixed(0)} MiB`;
const x = (a, b) => `${(a / b).toFixed(2)}x`;
const { ours, bare, bareNoCompositing: direct } = w;
console.log(`| measure (median of ${process.env.RUNS} cold starts) | Turnaki | bare window | bare window, no compositing | Chromium | ratio | aim |`);
console.log("|---|---|---|---|---|---|---|");
console.log(`| launch to first contentful paint | ${ms(ours.paint)} | ${ms(bare.paint)} | ${ms(direct.paint)} | | ${x(ours.paint, bare.paint)} of bare, ${x(ours.paint, direct.paint)} of no compositing | <= 1.2x |`);
console.log(`| home to wheel drawn | ${ms(ours.openWheel)} | ${ms(bare.openWheel)} | ${ms(direct.openWheel)} | ${ms(c.openWheel)} | ${x(ours.openWheel, c.openWheel)} of Chromium | <= 2x |`);
console.log(`| memory (PSS), program process | ${mib(ours.hostPss)} | ${mib(bare.hostPss)} | ${mib(direct.hostPss)} | | ${x(ours.hostPss, direct.hostPss)} of no compositing | |`);
console.log(`| memory (PSS), WebKit processes | ${mib(ours.webkitPss)} | ${mib(bare.webkitPss)} | ${mib(direct.webkitPss)} | | ${x(ours.webkitPss, direct.webkitPss)} of no compositing | |`);
const total = (p) => p.hostPss + p.webkitPss;
console.log(`| memory (PSS), all processes | ${mib(total(ours))} | ${mib(total(bare))} | ${mib(total(direct))} | | ${x(total(ours), total(bare))} of bare | |`);
'
# Everything here scales with machine load; the ratios are what compare.
echo "(load average while measuring: $load on $(nproc) cores)"
