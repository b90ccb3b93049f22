#!/usr/bin/env bash
# How long a long run (sweep, Monte Carlo) keeps the real window busy, under Xvfb.
# It types an 8-element network with xdotool, then the run's answers; the time is taken from
# the last Enter to the last rise of the program's CPU time (10 ms ticks, sampled every 5 ms).
# usage: bench/window_run_time.sh build/kalvero 'ANSWER|ANSWER|...'   (F10 presses F10)
#   bench/window_run_time.sh build/kalvero '!1|25.9975|.005'            5000-step sweep
#   bench/window_run_time.sh build/kalvero 'F10|50|50|50|50|50|50|3900' 3900 trials
set -u
BIN=$(realpath "${1:?path to kalvero}")
RUNKEYS=${2:?answers separated by |}
SRC=$(realpath "$(dirname "$0")/..")
. "$SRC/tools/virtual-display.sh"
start_virtual_display "$WORK" 1280x1024x24 || exit 1
mkdir -p "$WORK/run"
(cd "$WORK/run" && exec "$BIN" --state state.json) >"$WORK/app.log" 2>&1 &
APP_PID=$!
WID=$(timeout 20 xdotool search --sync --name '^KALVERO$' | head -n1)
[ -n "$WID" ] || { echo "no window" >&2; exit 1; }
xdotool windowfocus "$WID"
sleep 0.5
k() { xdotool type --delay 40 "$1"; sleep 0.3; }
p() { xdotool key --delay 40 "$@"; sleep 0.3; }
k E; k x; k 50; p Return; k 10; p Return
k II; k 10; p Return; k X; k 20; p Return
for el in "C 120 P" "L .9 S" "C 330 S" "L 1.8 P" "C 220 P" "L .5 S" "C 150 P" "L 2.2 S"; do
    set -- $el
    p F8; k "$1"; k "$2"; p Return; k "$3"
done
sleep 1
IFS='|' read -ra parts <<<"$RUNKEYS"
n=${#parts[@]}
for ((i = 0; i < n - 1; i++)); do
    if [ "${parts[$i]}" = F10 ]; then p F10; else k "${parts[$i]}"; p Return; fi
done
k "${parts[$((n - 1))]}"
sleep 0.5
cpu() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
c0=$(cpu)
t0=$(date +%s%N)
xdotool key Return
last=$t0
lastc=$c0
for _ in $(seq 2000); do
    sleep 0.005
    c=$(cpu)
    t=$(date +%s%N)
    if [ "$c" -gt "$lastc" ]; then last=$t; lastc=$c; fi
    [ $(((t - last) / 1000000)) -gt 300 ] && break
done
echo "busy for $(((last - t0) / 1000000)) ms, $((lastc - c0)) CPU ticks"
p q; p y
sleep 0.5
python3 -c "import json; j = json.load(open('$WORK/run/state.json')); print('dots', j['mark_count'], 'fo', j['fo_mhz'])"
