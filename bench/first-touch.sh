#!/bin/sh
# Seconds from the press on a fresh room's "Play" in the hall to the moment the local player
# may take his first shot, in a real window, played as an impatient player plays: a press of
# Space a quarter of a second after the versus screen shows (it skips the show) and held through
# the computer's break and its further shots (four frames to a shown frame).
#
#   bench/first-touch.sh [RUNS] [BUILD_DIR]      (default 5 runs, build/)
#
# Each run starts from an empty data directory; the window is opened under Xvfb when no display
# is set. Prints one line per run, then the median and the worst with the load average.
set -eu
runs=${1:-5}
build=${2:-build}
game="$build/cuehall"
[ -x "$game" ] || { echo "no $game: build first" >&2; exit 2; }
work=$(mktemp -d /tmp/first-touch.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

cat > "$work/script.jsonl" <<'JSON'
{"op": "wait_scene", "scene": "Hall"}
{"op": "wait_view", "view": "LoginViewUI"}
{"op": "wait", "seconds": 1.5}
{"op": "click", "path": "LoginViewUI/Root/Card/NameField"}
{"op": "wait", "seconds": 0.1}
{"op": "type", "text": "Mira Okafor"}
{"op": "wait", "seconds": 0.1}
{"op": "click", "path": "LoginViewUI/Root/Card/login"}
{"op": "wait", "seconds": 2.5}
{"op": "mark", "label": "play"}
{"op": "click", "path": "HallUIView/Root/middlePanel/RoomList/Viewport/Content/room1/intoRoom"}
{"op": "wait_view", "view": "LoadMatchUIView", "timeout": 15}
{"op": "wait", "seconds": 0.25}
{"op": "key_down", "key": "Space"}
{"op": "wait_turn", "timeout": 900}
{"op": "mark", "label": "turn"}
{"op": "key_up", "key": "Space"}
{"op": "quit"}
JSON

run_game() {
  if [ -n "${DISPLAY:-}" ]; then
    "$game" "$@"
  else
    xvfb-run -a -s "-screen 0 1280x800x24" "$game" "$@"
  fi
}

: > "$work/times"
noturn=0
i=1
while [ "$i" -le "$runs" ]; do
  if ! SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} run_game --data-dir "$work/data$i" --script "$work/script.jsonl" \
    > "$work/out$i" 2> "$work/err$i"; then
    if grep -q "the game ended before the local player's turn" "$work/err$i"; then
      # The computer ran the whole rack: the visit ended without a shot of the player's.
      echo "run $i: no first touch (the computer's break turn ended the game)"
      noturn=$((noturn + 1))
      i=$((i + 1))
      continue
    fi
    echo "run $i failed:" >&2
    tail -5 "$work/err$i" >&2
    exit 1
  fi
  python3 - "$work/out$i" "$i" >> "$work/times" <<'PY'
import json, sys
marks = {}
for line in open(sys.argv[1]):
    line = line.strip()
    if line.startswith('{"mark"'):
        m = json.loads(line)
        marks[m["mark"]] = m
real = marks["turn"]["real_seconds"] - marks["play"]["real_seconds"]
game = marks["turn"]["game_seconds"] - marks["play"]["game_seconds"]
print(f"{real:.2f} {game:.2f}")
PY
  echo "run $i: $(tail -1 "$work/times" | awk '{printf "%s s to the first touch (%s s of game time)", $1, $2}')"
  i=$((i + 1))
done
sort -n "$work/times" | awk -v load="$(cut -d' ' -f1-3 /proc/loadavg)" -v noturn="$noturn" '
  { t[NR] = $1 }
  END { if (NR == 0) { printf "no run reached the first touch (%d ended on the computer'"'"'s turn)\n", noturn; exit }
        m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
        printf "first touch after Play: median %.2f s, worst %.2f s over %d runs (%d more ended on the computer'"'"'s turn; load average %s)\n",
               m, t[NR], NR, noturn, load }'
