#!/usr/bin/env bash
# Short links: opening a short link to a 10,000-entry wheel as the embed and as the shared view,
# against a real turnaki-server, in Chromium. Goals: first paint and a usable Spin within 1 s.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install vitest run --config vitest.bench.config.ts bench/share.vbench.ts --reporter=dot 2>&1 | grep "^|"
