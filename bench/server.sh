#!/usr/bin/env bash
# Backend: sync_saved_item and a 200-row list under 50 concurrent clients through turnaki-server,
# on SQLite and on a throwaway PostgreSQL, next to the same statements run straight through
# SQLite's and libpq's own APIs (goal: our overhead under 2x the bare database); start-up to first
# answer (goal under 100 ms on SQLite).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/server/turnaki_server_bench
server=build/bin/turnaki-server
[ -x "$bench" ] || cmake --build build --target turnaki_server_bench >/dev/null
pgbin=/usr/lib/postgresql/15/bin
url=""
root=""
cleanup() {
  if [ -n "$root" ]; then
    $as_pg "$pgbin/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$root"
  fi
}
trap cleanup EXIT
if [ -x "$pgbin/initdb" ]; then
  root="$(mktemp -d /tmp/turnaki-bench-pg-XXXXXX)"
  as_pg=""
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$root"
    chmod 755 "$root"
    as_pg="setpriv --reuid=65534 --regid=65534 --clear-groups"
  fi
  port=$((20000 + RANDOM % 20000))
  (cd "$root" && $as_pg "$pgbin/initdb" -D "$root/data" -U turnaki --auth=trust -E UTF8 --no-sync >/dev/null)
  (cd "$root" && $as_pg "$pgbin/pg_ctl" -D "$root/data" -l "$root/log" -w \
    -o "-p $port -k $root -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null)
  url="postgresql://turnaki@127.0.0.1:$port/postgres"
fi
"$bench" "$server" $url
