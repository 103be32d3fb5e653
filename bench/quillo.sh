#!/usr/bin/env bash
# Quillo's language core in Node: requests understood per second through the safety guard,
# small talk, analysis, the command grammar and the plan check, and the 99th percentile of a
# single request. Goals: at least 5,000 requests/s; p99 under 5 ms; bad input under 50 ms.
set -euo pipefail
cd "$(dirname "$0")/../web"
exec npx --no-install tsx bench/quillo.ts
