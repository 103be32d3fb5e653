#!/usr/bin/env bash
# Quillo's start-up on the interface thread, in Chromium: the language core's module evaluated,
# the longest of its idle warm-up steps, the first request in English (after the warm-up) and in
# two other languages (cold), and a repeat. Goals: each under 50 ms; a repeat under 5 ms.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install tsx bench/assistantload.bench.ts
