#!/usr/bin/env bash
# First paint of the home page and the studio, cold and warm (service worker), against a blank page
# served the same way (goals: cold within 2× of blank; warm under 300 ms over blank), in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install tsx bench/firstpaint.bench.ts
