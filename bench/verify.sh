#!/usr/bin/env bash
# Verification page and share card, in Chromium: the fairness lab's 50,000-draw run in its worker
# (goal < 250 ms of compute, the page never paused over 50 ms, the same seed giving the same result
# in the page), one share card drawn (goal < 50 ms) and receipt links at their limits read and
# checked on the interface thread (goal < 100 ms).
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install tsx bench/verify.bench.ts
