#!/usr/bin/env bash
# Slots roll smoothness in headless Chromium: frame intervals while six reels of 10,000 entries
# each roll (goal: p95 within the 16.7 ms frame budget), and the main-thread time of the press.
set -euo pipefail
cd "$(dirname "$0")/../web"
[ -f dist/index.html ] || npx --no-install vite build --logLevel warn
exec npx --no-install tsx bench/slots.ts
