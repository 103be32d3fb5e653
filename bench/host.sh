#!/usr/bin/env bash
# Desktop host. Aims: cold start to the front end's first paint under 1 s; asset lookup under
# 2 µs per key; no start-up work that grows with the number of assets (the store is opened, not
# built). Also reports the executable's size and resident memory after start.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/turnaki
[ -x "$bin" ] || { echo "build/bin/turnaki is missing: run make build"; exit 1; }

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
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- env GTK_A11Y=none \
  node host/bench/start.mjs 2> >(grep -v -e dbus-daemon -e SpiRegistry >&2)
# Start-up time is dominated by the web view's processes starting; it scales with machine load.
echo "(load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
