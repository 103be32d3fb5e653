#!/usr/bin/env bash
# Spin Sheet imports and allocation (goal: each under 2 s; the page's share under 100 ms).
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install vitest run --config vitest.bench.config.ts bench/sheet.vbench.ts --reporter=dot 2>&1 | grep "^|"
