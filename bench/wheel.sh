#!/usr/bin/env bash
# Wheel spin smoothness in headless Chromium: frame intervals and per-frame work while spinning
# wheels of 12, 500, 2,000 and 10,000 entries (goal: p95 within the 16.7 ms frame budget), and
# the time from pressing Spin to the first animated frame (goal: 50 ms).
set -euo pipefail
cd "$(dirname "$0")/../web"
[ -f dist/index.html ] || npx --no-install vite build --logLevel warn
exec npx --no-install tsx bench/wheel.ts
