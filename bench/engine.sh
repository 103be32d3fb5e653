#!/usr/bin/env bash
# Draw engine: the front end's engine in Node against the C++ verifier, side by side (winners
# draws, a 50,000-draw fairness-lab run, replays of 100,000 records with and without JSON
# parsing), with the ratio of their times. Goals: the C++ replay, parsing excluded, at least
# 1,000,000 records/s for 10-entry wheels; the 50,000-draw run under 0.25 s in Node.
set -euo pipefail
cd "$(dirname "$0")/../web"
exec npx --no-install tsx bench/engine.ts
