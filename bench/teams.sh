#!/usr/bin/env bash
# Teams: splitting 10,000 people into 12 teams through the store, stored as in use
# (goal: p95 under 50 ms), with random captains, and reading a 100,000-name roster, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install tsx bench/teams.bench.ts
