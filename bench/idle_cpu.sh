#!/usr/bin/env bash
# Idle CPU of the window front end: starts the program in a virtual X display, lets it
# sit at a prompt and reports the share of one core it used meanwhile.
#   bench/idle_cpu.sh [path-to-kalvero] [seconds] [keys typed first, xdotool type syntax]
set -u
BIN=${1:-build/kalvero}
SECONDS_IDLE=${2:-10}
KEYS=${3:-}
BIN=$(realpath "$BIN") || exit 2
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 2; }
done

. "$(dirname "$(realpath "$0")")/../tools/virtual-display.sh"

start_virtual_display "$WORK" 1280x1024x24 || { echo "idle_cpu: Xvfb did not start" >&2; exit 2; }

cd "$WORK"
"$BIN" >"$WORK/app.log" 2>&1 &
APP_PID=$!
WID=$(timeout 20 xdotool search --sync --name '^KALVERO$' | head -n1)
[ -n "$WID" ] || { echo "idle_cpu: no window appeared" >&2; cat "$WORK/app.log" >&2; exit 2; }
if [ -n "$KEYS" ]; then
    xdotool type --delay 50 "$KEYS"
fi
sleep 1  # let start-up work finish

ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
HZ=$(getconf CLK_TCK)
T0=$(ticks); S0=$(date +%s.%N)
sleep "$SECONDS_IDLE"
T1=$(ticks); S1=$(date +%s.%N)
kill -0 "$APP_PID" 2>/dev/null || { echo "idle_cpu: the program ended early" >&2; exit 2; }
awk -v t0="$T0" -v t1="$T1" -v s0="$S0" -v s1="$S1" -v hz="$HZ" 'BEGIN {
    cpu = (t1 - t0) / hz; wall = s1 - s0;
    printf "idle CPU: %.2f %% of one core (%.2f s CPU in %.1f s)\n", 100 * cpu / wall, cpu, wall }'
