#!/usr/bin/env bash
# .ci/check-layers passes on the tree as it is and fails on each rule broken in a copy of it:
# an include of the frame from a command folder, of the application entry from the frame's
# peers, of the window folder outside the application, and SDL outside the window folder;
# emscripten outside the browser folder, the browser folder outside the application, and the
# window's SDL headers from the browser folder.
set -euo pipefail
SRC=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fresh_copy() {
    rm -rf "$WORK/tree"
    mkdir -p "$WORK/tree/.ci" "$WORK/tree/tests" "$WORK/tree/tools" "$WORK/tree/bench"
    cp "$SRC/.ci/check-layers" "$WORK/tree/.ci/"
    cp "$SRC/.clang-format" "$WORK/tree/"
    cp -r "$SRC/src" "$WORK/tree/"
}

# Puts `line` after the first include of `file` (inside the copy).
plant() {
    local file=$1 line=$2
    sed -i "0,/^#include/s||$line\n#include|" "$WORK/tree/$file"
}

fresh_copy
bash "$WORK/tree/.ci/check-layers" >/dev/null || { echo "check-layers fails on the tree itself"; exit 1; }

cases=(
    "src/network/tuning.cpp|#include \"frame/frame.h\"|only app/ and frame/ itself may include frame/"
    "src/state.h|#include \"frame/help.h\"|may include frame/"
    "src/frame/frame.cpp|#include \"app/state_dump.h\"|may include app/"
    "src/entry/element_list.cpp|#include \"platform/sdl/sdl_platform.h\"|may include platform/sdl/"
    "src/chart/locus.cpp|#include <SDL.h>|only src/platform/sdl/ may include SDL"
    "src/rf/rf.cpp|#include \"state.h\"|src/rf may include only"
    "src/chart/locus.cpp|#include <emscripten.h>|only src/platform/web/ may include emscripten"
    "src/frame/frame.cpp|#include \"platform/web/web_platform.h\"|may include platform/web/"
    "src/platform/web/web_platform.cpp|#include \"platform/sdl/sdl_keyboard.h\"|may include only platform/sdl/window_timing.h"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file line message <<<"$c"
    fresh_copy
    plant "$file" "$line"
    if out=$(bash "$WORK/tree/.ci/check-layers" 2>&1); then
        echo "check-layers passed with $line planted in $file"
        exit 1
    fi
    if ! grep -qF "$message" <<<"$out"; then
        echo "check-layers failed on $line in $file without saying \"$message\":"
        echo "$out"
        exit 1
    fi
done
echo "check-layers catches every planted include"
