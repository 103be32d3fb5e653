#!/usr/bin/env bash
# First paint of a guide page against a blank page served the same way (goal: within 1.2×), in
# Chromium.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install tsx bench/guidepaint.bench.ts
