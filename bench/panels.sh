#!/usr/bin/env bash
# Studio panels in headless Chromium: scrolling the Details view of a 10,000-entry wheel (goal:
# frame interval p95 within the 16.7 ms budget) and importing a 100,000-line CSV through the
# entries panel (goal: under 1 s, no main-thread task over 100 ms), and pasting 100,000 lines into
# the entries list (goal: the wheel usable within 2 s, no task over 200 ms).
set -euo pipefail
cd "$(dirname "$0")/../web"
[ -f dist/index.html ] || npx --no-install vite build --logLevel warn
exec npx --no-install tsx bench/panels.ts
