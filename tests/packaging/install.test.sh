#!/usr/bin/env bash
# The installed program runs from any directory and finds its chart picture: once from
# `cmake --install` under a DESTDIR, once from the Debian package unpacked into a scratch
# root. Usage: install.test.sh BUILT_BINARY SOURCE_DIR
set -euo pipefail
binary=$(realpath "$1")
build=$(dirname "$binary")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

keys='E <Idle> x 50 <Enter> 14.2 <Enter> <Idle>'
# The start screen of BINARY run from an empty directory, as a PNG file.
start_screen() {
    local dir
    dir=$(mktemp -d "$scratch/run.XXXX")
    (cd "$dir" && "$1" --headless --keys-text "$keys" --screenshot "$2")
}

start_screen "$binary" "$scratch/built.png"

# The program itself does not need SDL; its window module does, and is found from where the
# program is: asked for a window without a display, the module (not the loader) answers.
readelf -d "$binary" | grep -q 'NEEDED.*SDL' && fail "the program links SDL itself"
window_answer() {
    env -u DISPLAY -u WAYLAND_DISPLAY "$1" 2>&1 >/dev/null | grep -v '^error: XDG_RUNTIME_DIR' || true
}
window_loads() {
    local answer
    answer=$(window_answer "$1")
    [[ "$answer" == *"no display"* ]] || fail "$1 did not load its window module: $answer"
}
window_loads "$binary"

# A copy of the program with no data beside it shows a chart without grids: the comparison
# below can tell the two apart.
mkdir -p "$scratch/bare/bin"
cp "$binary" "$scratch/bare/bin/kalvero"
start_screen "$scratch/bare/bin/kalvero" "$scratch/bare.png"
cmp -s "$scratch/built.png" "$scratch/bare.png" && fail "a copy without data drew the grids"
bare_answer=$(window_answer "$scratch/bare/bin/kalvero")
[[ "$bare_answer" == *"cannot load the window front end"* ]] ||
    fail "a copy without its window module said: $bare_answer"

# make install: PREFIX /usr/local under a DESTDIR.
DESTDIR="$scratch/destdir" cmake --install "$build" --prefix /usr/local > /dev/null
installed="$scratch/destdir/usr/local/bin/kalvero"
[ -f "$scratch/destdir/usr/local/share/kalvero/kvz.pic" ] || fail "kvz.pic not installed"
[ -f "$scratch/destdir/usr/local/share/man/man1/kalvero.1.gz" ] || fail "man page not installed"
start_screen "$installed" "$scratch/installed.png"
cmp -s "$scratch/built.png" "$scratch/installed.png" ||
    fail "the installed program does not draw the start screen of the built one"
"$installed" --version | grep -q "^kalvero " || fail "--version"
window_loads "$installed"

# The Debian package, unpacked with dpkg -x.
(cd "$build" && cpack -G DEB -B "$scratch/package" > /dev/null)
deb=$(ls "$scratch"/package/kalvero_*.deb)
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
dpkg-deb -f "$deb" Depends | grep -q libpng || fail "the package does not depend on libpng"
dpkg -x "$deb" "$scratch/root"
for f in usr/bin/kalvero usr/share/kalvero/kvz.pic usr/share/man/man1/kalvero.1.gz \
    usr/share/applications/kalvero.desktop usr/share/icons/hicolor/64x64/apps/kalvero.png \
    usr/share/icons/hicolor/scalable/apps/kalvero.svg usr/share/doc/kalvero/copyright; do
    [ -f "$scratch/root/$f" ] || fail "the package lacks /$f"
done
start_screen "$scratch/root/usr/bin/kalvero" "$scratch/packaged.png"
window_loads "$scratch/root/usr/bin/kalvero"
cmp -s "$scratch/built.png" "$scratch/packaged.png" ||
    fail "the packaged program does not draw the start screen of the built one"

# The manual page renders without warnings, and lintian finds no error or warning.
warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$scratch/root/usr/share/man/man1/kalvero.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"
if command -v lintian > /dev/null; then
    report=$(lintian --allow-root "$deb" 2>&1 | grep -E '^[EW]:' || true)
    [ -z "$report" ] || fail "lintian: $report"
fi
echo "install and package: ok"
