# Sourced by the scripts that run the real window. Sourcing it makes a scratch directory
# WORK, removed on exit together with the program (APP_PID) and Xvfb (XVFB_PID).
WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# start_virtual_display starts Xvfb on a display number nobody
# uses (Xvfb reports it itself through -displayfd once it is ready), exports DISPLAY and the
# SDL settings, and sets XVFB_PID. The exit trap above stops it.
#   start_virtual_display WORKDIR SCREEN [FBDIR]   (SCREEN like 1280x1024x24)
# Returns non-zero, with Xvfb's log on stderr, when no display came up.
start_virtual_display() {
    local work=$1 screen=$2 fbdir=${3:-}
    local fbargs=()
    [ -n "$fbdir" ] && { mkdir -p "$fbdir"; fbargs=(-fbdir "$fbdir"); }
    exec 3<>"$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "$screen" "${fbargs[@]}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    local display_num=""
    for _ in $(seq 100); do
        display_num=$(head -n1 "$work/displayfd" 2>/dev/null)
        [ -n "$display_num" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$display_num" ]; then
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$display_num" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
    unset WAYLAND_DISPLAY
}
