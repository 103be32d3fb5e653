#!/usr/bin/env bash
# Wheel library storage: load and parse 200 wheels with full histories at start (goal < 50 ms),
# and the main-thread time of one deferred write of that library (goal < 16 ms), in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install tsx bench/storage.bench.ts
