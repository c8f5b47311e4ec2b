#!/usr/bin/env bash
# Long runs of the real game, meant for a sanitizer build: many headless room visits in one
# process (on the offline server, or against a cuehall-server on loopback), or many self-play
# games. A run passes when the game exits 0, the sanitizers report nothing, and (visits) the
# resident memory after the last visit is within 10 % of that after the tenth.
#
#   tests/soak/soak.sh visits [--server offline|online] [--visits N] [--build DIR]
#   tests/soak/soak.sh selfplay [--games N] [--build DIR]
#
# The resident memory is read by the game itself after each visit (the script op "memory":
# VmRSS of /proc/self/status). Scratch goes to a temporary folder, removed at the end unless
# the run failed.
set -euo pipefail
cd "$(dirname "$0")/../.."

MODE="${1:-}"
shift || true
SERVER=offline VISITS=500 GAMES=200 BUILD=build-asan
while [ $# -gt 0 ]; do
  case "$1" in
    --server) SERVER="$2"; shift 2 ;;
    --visits) VISITS="$2"; shift 2 ;;
    --games) GAMES="$2"; shift 2 ;;
    --build) BUILD="$2"; shift 2 ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$MODE" in visits|selfplay) ;; *) echo "usage: soak.sh visits|selfplay [options]" >&2; exit 2 ;; esac

GAME="$BUILD/cuehall"
SERVER_BIN="$BUILD/webapi/cuehall-server"
[ -x "$GAME" ] || { echo "soak: no $GAME (build it first)" >&2; exit 2; }
WORK="$(mktemp -d /tmp/cuehall-soak.XXXXXX)"
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export CUEHALL_RESOURCES="${CUEHALL_RESOURCES:-$PWD/resources}" CUEHALL_LOG="${CUEHALL_LOG:-warn}"
# AddressSanitizer keeps freed memory aside (256 MB by default) and fills that quarantine over the
# first fifty visits or so, which would read as growth: a visit run keeps it at 4 MB, full before
# the tenth visit. ASAN_OPTIONS given by the caller win.
QUARANTINE=""
if [ "$MODE" = visits ]; then QUARANTINE=":quarantine_size_mb=4"; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1$QUARANTINE}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# Sanitizer reports in a log: AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer.
reports() { grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$1" || true; }

start=$(date +%s)
if [ "$MODE" = selfplay ]; then
  set +e
  "$GAME" selfplay --games "$GAMES" --seed 11 --headless --data-dir "$WORK/data" >"$WORK/games.jsonl" 2>"$WORK/stderr.log"
  code=$?
  set -e
  found=$(reports "$WORK/stderr.log")
  summary=$(tail -1 "$WORK/games.jsonl")
  echo "soak selfplay: $GAMES games, exit $code, $found sanitizer reports, $(( $(date +%s) - start )) s"
  echo "  $summary"
  if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then echo "soak: FAILED (kept $WORK)"; trap - EXIT; exit 1; fi
  rm -rf "$WORK"
  exit 0
fi

ARGS=()
if [ "$SERVER" = online ]; then
  "$SERVER_BIN" --db "$WORK/server.sqlite3" --port 0 --log-level warn >"$WORK/server.out" 2>"$WORK/server.log" &
  SERVER_PID=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on port \([0-9]*\)$/\1/p' "$WORK/server.out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "${port:-}" ] || { echo "soak: cuehall-server did not start" >&2; cat "$WORK/server.log" >&2; exit 1; }
  ARGS=(--server "http://127.0.0.1:$port")
fi

{
  echo '{"op": "wait_view", "view": "LoginViewUI", "timeout": 30}'
  echo '{"op": "wait", "seconds": 1.5}'
  echo '{"op": "click", "path": "LoginViewUI/Root/Card/NameField"}'
  echo '{"op": "wait", "seconds": 0.1}'
  echo '{"op": "type", "text": "Soak Runner"}'
  echo '{"op": "wait", "seconds": 0.1}'
  echo '{"op": "click", "path": "LoginViewUI/Root/Card/login"}'
  echo '{"op": "wait", "seconds": 1.5}'
  for i in $(seq "$VISITS"); do
    echo '{"op": "enter_room", "expect": "enter", "timeout": 30}'
    echo '{"op": "wait_scene", "scene": "Game", "timeout": 30}'
    echo '{"op": "wait", "seconds": 1.0}'
    echo '{"op": "autoplay"}'
    echo '{"op": "wait_view", "view": "PZLSettlementUIView", "timeout": 900}'
    echo '{"op": "wait", "seconds": 1.2}'
    echo '{"op": "click", "path": "PZLSettlementUIView/BG/continue"}'
    echo '{"op": "wait_scene", "scene": "Hall", "timeout": 30}'
    echo '{"op": "wait", "seconds": 1.0}'
    echo "{\"op\": \"memory\", \"label\": \"visit $i\"}"
  done
  echo '{"op": "quit"}'
} >"$WORK/visits.jsonl"

set +e
"$GAME" --headless --data-dir "$WORK/data" "${ARGS[@]}" --script "$WORK/visits.jsonl" >"$WORK/stdout.log" 2>"$WORK/stderr.log"
code=$?
set -e
found=$(reports "$WORK/stderr.log")
# Online, every request of a visit must be answered and taken: a refusal is a fault of one side.
failed=$(grep -cE 'web API .*(refused with code|: the answer)|failed: ' "$WORK/stderr.log" || true)
mapfile -t rss < <(sed -n 's/.*"op":"memory".*"rss_kb":\([0-9]*\).*/\1/p' "$WORK/stdout.log")
done_visits=${#rss[@]}
ok=1
[ "$code" -eq 0 ] || ok=0
[ "$found" -eq 0 ] || ok=0
[ "$done_visits" -eq "$VISITS" ] || ok=0
[ "$failed" -eq 0 ] || ok=0
growth="n/a"
if [ "$done_visits" -ge 10 ]; then
  tenth=${rss[9]} last=${rss[$((done_visits - 1))]}
  growth=$(awk -v a="$tenth" -v b="$last" 'BEGIN { printf "%.1f", (b - a) * 100.0 / a }')
  awk -v a="$tenth" -v b="$last" 'BEGIN { exit !(b <= a * 1.10) }' || ok=0
  growth="$growth % (visit 10: $tenth kB, visit $done_visits: $last kB, first: ${rss[0]} kB)"
fi
echo "soak visits ($SERVER): $done_visits of $VISITS visits, exit $code, $found sanitizer reports, $failed failed requests, memory $growth, $(( $(date +%s) - start )) s"
if [ "$ok" -ne 1 ]; then
  tail -20 "$WORK/stderr.log"
  echo "soak: FAILED (kept $WORK)"
  trap - EXIT
  cleanup
  exit 1
fi
rm -rf "$WORK"
