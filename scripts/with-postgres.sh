#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL cluster: made in a temporary folder owned by the
# postgres user (initdb and postgres refuse root), reached through a socket in that folder only
# (no TCP), stopped and removed when the command ends, also when it fails.
# The command sees CUEHALL_TEST_POSTGRES, a libpq connection string to the cluster's database.
#   scripts/with-postgres.sh ctest --test-dir build
set -euo pipefail

BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$BIN" ]; then
  echo "with-postgres: PostgreSQL is not installed (apt-get install postgresql)" >&2
  exit 1
fi
AS=()
if [ "$(id -u)" -eq 0 ]; then AS=(runuser -u postgres --); fi

DIR="$(mktemp -d /tmp/cuehall-pg.XXXXXX)"
PORT=$(( 20000 + RANDOM % 20000 ))
cleanup() {
  "${AS[@]}" "$BIN/pg_ctl" -D "$DIR/data" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$DIR"
}
trap cleanup EXIT INT TERM
if [ "${#AS[@]}" -gt 0 ]; then chown postgres "$DIR"; fi
"${AS[@]}" "$BIN/initdb" -D "$DIR/data" -U postgres -A trust --no-sync >/dev/null
"${AS[@]}" "$BIN/pg_ctl" -D "$DIR/data" -w -l "$DIR/log" \
  -o "-k $DIR -p $PORT -c listen_addresses='' -c fsync=off -c max_connections=400" start >/dev/null
"${AS[@]}" "$BIN/createdb" -h "$DIR" -p "$PORT" -U postgres cuehall

export CUEHALL_TEST_POSTGRES="host=$DIR port=$PORT user=postgres dbname=cuehall"
"$@"
