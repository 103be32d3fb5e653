#!/usr/bin/env bash
# Quillo's undo of a 10,000-entry wheel change (the three-way merge). Goal: p95 under 50 ms.
set -euo pipefail
cd "$(dirname "$0")/../web"
exec npx --no-install tsx bench/quilloUndo.ts
