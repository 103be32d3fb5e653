#!/usr/bin/env bash
# Cloud sync: a device with 200 local wheels signs in to an account with 200 cloud wheels, against
# a real turnaki-server, in Chromium. Goals: the Library lists all 400 within 1 s of sign-in, and
# no main-thread task over 100 ms while the import and the uploads run.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install vitest run --config vitest.bench.config.ts bench/cloud.vbench.ts --reporter=dot 2>&1 | grep "^|"
