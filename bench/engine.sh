#!/usr/bin/env bash
# Draw engine: the front end's engine in Node against the C++ verifier, side by side (winners
# draws, a 50,000-draw fairness-lab run, replays of 100,000 records with and without JSON parsing),
# with the ratio of their times; the C++ replays and `turnaki-verify --batch` as shares of the
# SHA-256 ceiling (OpenSSL's SHA-256 rate measured in the same run over the compressions a replay
# needs); and hostile records padded to huge winner counts, each timed. Goals: replay, parsing
# excluded, at least 0.5 of the ceiling and 1,000,000 records/s for 10-entry wheels; --batch at
# least 0.2 of it; every hostile record under 2 s; the 50,000-draw run under 0.25 s in Node.
set -euo pipefail
cd "$(dirname "$0")/../web"
exec npx --no-install tsx bench/engine.ts
