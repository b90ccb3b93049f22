#!/usr/bin/env bash
# The real window in a virtual X display, typed at with xdotool:
#  1. a short session (language, Z0 with a backspace, fo with a shifted "E", F7, "+",
#     arrows, quit) ends with exit status 0 and leaves the typed values in the text dump,
#     the state dump and the screenshot;
#  2. the window shows the screen letterboxed at 4:3 in three window shapes;
#  3. a quit request from outside (SIGTERM) ends the program at once;
#  4. a repeat rate from kvz.cfg replaces the system's key repeat for a held key;
#  5. F12 writes the screen as kalvero-001.png, then kalvero-002.png, and says so;
#  6. closing the window asks as "q" does; closing it again while asked quits at once;
#  7. without a display the program says so and exits 1, instead of running unseen.
# usage: window.test.sh path-to-kalvero source-dir
set -u

BIN=$(realpath "${1:?path to kalvero}")
SRC=$(realpath "${2:?source directory}")
PY=/usr/bin/python3

fail() {
    echo "window.test: FAIL: $*" >&2
    for log in "$WORK"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

. "$SRC/tools/virtual-display.sh"

# The build machine and CI have these; a missing one is a failure, not a skip.
for tool in Xvfb xdotool "$PY"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make deps)"
done

# The screen is kept as a file so that the test can look at what the window shows.
start_virtual_display "$WORK" 1600x1200x24 "$WORK/fb" || fail "Xvfb did not start"

# Starts the program in directory $1 with the remaining arguments; sets APP_PID and WID.
start_program() {
    local dir=$1
    shift
    mkdir -p "$dir"
    (cd "$dir" && exec "$BIN" "$@") >"$WORK/$(basename "$dir").log" 2>&1 &
    APP_PID=$!
    WID=$(timeout 20 xdotool search --sync --name '^KALVERO$' 2>/dev/null | head -n1)
    [ -n "$WID" ] || fail "no window titled KALVERO appeared"
    xdotool windowfocus "$WID" 2>/dev/null
    sleep 0.3
}

# Waits up to $1 seconds for the program to end; sets RC.
wait_for_exit() {
    local limit=$(($1 * 10))
    for _ in $(seq "$limit"); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program is still running after $1 s"
    wait "$APP_PID"
    RC=$?
    APP_PID=""
}

# Copies the virtual screen once the window has had time to draw.
capture() {
    sleep 0.6
    cp "$WORK/fb/Xvfb_screen0" "$1" || fail "cannot read the virtual screen"
    GEOMETRY=$(xdotool getwindowgeometry --shell "$WID") || fail "window geometry"
    echo "$GEOMETRY" >"$1.geometry"
}

type_keys() { xdotool type --delay 60 "$1"; sleep 0.4; }
press() { xdotool key --delay 60 "$@"; sleep 0.4; }

# 1. A session, typed.
RUN="$WORK/session"
start_program "$RUN" --screenshot shot.png --text shot.txt --state state.json
type_keys E             # the language menu
type_keys x             # the press-a-key pause after the help screen
type_keys 500
press BackSpace Return  # Z0 = 50
type_keys 1.42E1        # fo = 14.2 MHz, typed with a shifted "E"
press Return
press F7                # tuning step 1 % -> 0.1 %
type_keys +             # fo up by 0.1 MHz
press Up Up Up Right Right

capture "$WORK/exact.xwd"
xdotool windowsize "$WID" 1100 600
capture "$WORK/wide.xwd"
xdotool windowsize "$WID" 600 900
capture "$WORK/tall.xwd"

type_keys q
type_keys y
wait_for_exit 20
[ "$RC" -eq 0 ] || fail "the session ended with exit status $RC"

[ -s "$RUN/shot.txt" ] || fail "no text dump written"
[ -s "$RUN/shot.png" ] || fail "no screenshot written"
ROW1=$(sed -n 1p "$RUN/shot.txt")
ROW2=$(sed -n 2p "$RUN/shot.txt")
[[ "$ROW1" == *"Z0=50 "* ]] || fail "row 1 does not show Z0=50: '$ROW1'"
[[ "$ROW2" == *"14.3000 MHz"* ]] || fail "row 2 does not show fo 14.3 MHz: '$ROW2'"

"$PY" - "$RUN/state.json" <<'EOF' || fail "state dump does not match the session"
import json, sys
s = json.load(open(sys.argv[1]))
want = {"z0": 50, "fo_mhz": 14.3, "tuning_step": 10, "cursor_x": 236, "cursor_y": 170,
        "language": "E"}
bad = [f"{k}={s.get(k)!r} (want {v!r})" for k, v in want.items()
       if not (abs(s.get(k) - v) < 1e-6 if isinstance(v, (int, float)) and isinstance(s.get(k), (int, float))
               else s.get(k) == v)]
if s.get("beeps", 0) < 2:  # the start-up beep and the one of F7
    bad.append(f"beeps={s.get('beeps')!r} (want at least 2)")
if bad:
    print("window.test:", ", ".join(bad))
    sys.exit(1)
EOF

# 2. What the window showed, against the screenshot of the same screen.
for shape in exact wide tall; do
    eval "$(cat "$WORK/$shape.xwd.geometry")"
    "$PY" "$SRC/tests/platform/sdl/window_picture.py" "$WORK/$shape.xwd" "$X" "$Y" "$WIDTH" "$HEIGHT" \
        "$RUN/shot.png" || fail "the $shape window does not show the screen letterboxed"
done

# 3. A quit request at the language menu ends the program at once, outputs written.
RUN="$WORK/quit"
start_program "$RUN" --text shot.txt
kill -TERM "$APP_PID"
wait_for_exit 10
[ "$RC" -eq 0 ] || fail "a quit request ended the program with exit status $RC"
grep -q "Language/Linguaggio" "$RUN/shot.txt" || fail "the language menu was not on the screen"

# 4. Rate code 31 (2 per second) from kvz.cfg: an arrow held for a second moves the cursor
# once at the press and once per repeat (at 250 ms and 750 ms). The system's own repeat
# would give about nine moves, no repeat at all one.
RUN="$WORK/repeat"
mkdir -p "$RUN"
printf '299.792\n20\n\nE\n31\n32\n' >"$RUN/kvz.cfg"
start_program "$RUN" --state state.json
type_keys x
type_keys 50
press Return
type_keys 14
press Return
xdotool keydown Up
sleep 1
xdotool keyup Up
sleep 0.4
type_keys q
type_keys y
wait_for_exit 20
[ "$RC" -eq 0 ] || fail "the repeat session ended with exit status $RC"
MOVES=$("$PY" -c 'import json,sys; print(173 - json.load(open(sys.argv[1]))["cursor_y"])' \
    "$RUN/state.json") || fail "no state dump from the repeat session"
echo "window.test: rate code 31, Up held 1 s: $MOVES cursor moves"
[ "$MOVES" -ge 2 ] && [ "$MOVES" -le 4 ] ||
    fail "holding Up for 1 s at rate code 31 moved the cursor $MOVES times (want 3)"

# 5. F12 twice at the first network: two pictures, numbered; the second shows the notice
# of the first. A quit request then writes the text dump.
RUN="$WORK/picture"
start_program "$RUN" --text shot.txt
type_keys E
type_keys x
type_keys 50
press Return
type_keys 14
press Return
press F12
press F12
kill -TERM "$APP_PID"
wait_for_exit 10
[ "$RC" -eq 0 ] || fail "the picture session ended with exit status $RC"
for n in 001 002; do
    "$PY" - "$RUN/kalvero-$n.png" <<'EOF' || fail "kalvero-$n.png is not a 640 x 350 picture"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (640, 350)
EOF
done
[ -e "$RUN/kalvero-003.png" ] && fail "two presses of F12 wrote a third picture"
ROW23=$(sed -n 23p "$RUN/shot.txt")
[[ "$ROW23" == *"kalvero-002.png"* ]] || fail "row 23 does not name the picture: '$ROW23'"
cmp -s "$RUN/kalvero-001.png" "$RUN/kalvero-002.png" &&
    fail "the second picture does not show the notice of the first"

# 6. Closing the window at the first network asks; "n" keeps the program. Closing it again
# asks again, and a third close while asked ends the program with its outputs.
close_window() { "$PY" "$SRC/tests/platform/sdl/close_window.py" "$WID" || fail "close request not sent"; sleep 0.6; }
RUN="$WORK/close"
start_program "$RUN" --text shot.txt --state state.json
type_keys E
type_keys x
type_keys 50
press Return
type_keys 14
press Return
close_window
kill -0 "$APP_PID" 2>/dev/null || fail "one close request ended the program without asking"
type_keys n
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the quit question was answered no"
type_keys +  # still at the main loop: fo up by 1 MHz
close_window
kill -0 "$APP_PID" 2>/dev/null || fail "a close request after a \"no\" ended the program without asking"
close_window
wait_for_exit 10
[ "$RC" -eq 0 ] || fail "the second close request ended the program with exit status $RC"
ROW22=$(sed -n 22p "$RUN/shot.txt")
[[ "$ROW22" == *"Press <Y> to confirm"* ]] || fail "row 22 does not show the quit question: '$ROW22'"
FO=$("$PY" -c 'import json,sys; print(json.load(open(sys.argv[1]))["fo_mhz"])' "$RUN/state.json") ||
    fail "no state dump from the close session"
[ "$FO" = "15.0" ] || fail "the main loop did not go on after the \"no\": fo $FO MHz"

# 7. No display: one line on stderr naming --headless, exit status 1, no window waited for.
# A driver that shows nothing is still taken when it is asked for by name.
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$BIN") \
    >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
RC=$?
[ "$RC" -eq 1 ] || fail "without a display the program exited $RC (124: it hung)"
grep -v '^error: XDG_RUNTIME_DIR' "$WORK/nodisplay.err" >"$WORK/nodisplay.lines"
[ "$(wc -l <"$WORK/nodisplay.lines")" -eq 1 ] && grep -q "no display.*--headless" "$WORK/nodisplay.lines" ||
    fail "without a display stderr says: $(cat "$WORK/nodisplay.err")"
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout 2 "$BIN") \
    >/dev/null 2>&1
RC=$?
[ "$RC" -eq 124 ] || fail "the offscreen driver asked for by name was refused (exit $RC)"

echo "window.test: passed"
