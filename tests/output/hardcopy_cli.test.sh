#!/usr/bin/env bash
# Printing from the command line: where the bytes go (a file, a command, nowhere), the
# messages when they cannot go there, and the printout viewer.
# Arguments: the kalvero binary, the source directory.
set -u
kalvero=$(realpath "$1")
viewer=$(dirname "$kalvero")/print_to_png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# English, Z0 50 ohm, fo 14.2 MHz, then two printouts: the dot matrix, the small laser copy.
keys="E <Idle> x 50 <Enter> 14.2 <Enter> <Idle> W E <Idle> W H P <Idle>"

"$kalvero" --headless --keys-text "$keys" --printer file.prn 2>stderr.txt ||
    fail "printing to a file exited $?: $(cat stderr.txt)"
[ -s file.prn ] || fail "file.prn is empty"

# Each job through a command of its own: the same bytes, job after job.
"$kalvero" --headless --keys-text "$keys" --printer "|dd status=none oflag=append conv=notrunc of=$work/piped.prn" \
    2>stderr.txt || fail "printing to a command exited $?: $(cat stderr.txt)"
cmp -s file.prn piped.prn || fail "the command got other bytes than the file"

# A command that cannot start: the job is lost, stderr says why, the run ends with status 1.
"$kalvero" --headless --keys-text "$keys" --printer "|kalvero-no-such-printer -x" 2>stderr.txt
rc=$?
[ "$rc" -eq 1 ] || fail "a printer command that cannot start exited $rc"
grep -qF 'cannot start printer command "kalvero-no-such-printer"' stderr.txt ||
    fail "stderr does not say the command cannot start: $(cat stderr.txt)"
[ "$(grep -c 'print job lost' stderr.txt)" -eq 2 ] || fail "not one line per lost job: $(cat stderr.txt)"

"$kalvero" --headless --keys-text "$keys" --printer "|" 2>stderr.txt
[ $? -eq 2 ] || fail "--printer '|' is not a usage error"

# Headless without --printer: the bytes stay inside the program.
mkdir quiet && (cd quiet && "$kalvero" --headless --keys-text "$keys") ||
    fail "printing without --printer failed"
[ -z "$(ls quiet)" ] || fail "a headless run without --printer wrote $(ls quiet)"

# The viewer: each printout as a PNG page.
start="E <Idle> x 50 <Enter> 14.2 <Enter> <Idle>"
"$kalvero" --headless --keys-text "$start W E <Idle>" --printer dots.prn
"$kalvero" --headless --keys-text "$start W H G <Idle>" --printer laser.prn
"$viewer" dots.prn dots.png >viewer.txt 2>&1 || fail "print_to_png failed: $(cat viewer.txt)"
# 1920 columns of graphics; 44 bands of 24/216 inch below six line feeds of 36/216 inch.
grep -qx "dots.png: dot-matrix bit image, 1921 x $((6 * 36 + 44 * 24 + 1)) dots at 240 x 216 dpi" viewer.txt ||
    fail "dot-matrix page: $(cat viewer.txt)"
"$viewer" laser.prn laser.png >viewer.txt 2>&1 || fail "print_to_png failed: $(cat viewer.txt)"
grep -q "^laser.png: laser raster, $((30 + 944 * 2)) x " viewer.txt || fail "laser page: $(cat viewer.txt)"
for f in dots.png laser.png; do
    [ "$(head -c 8 $f | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "$f is not a PNG"
done
# One --printer file with jobs of both languages (dot matrix, laser, dot matrix): each job is
# read in its own language, page for page as the files of one job each.
"$kalvero" --headless --keys-text "$start W E <Idle> W H G <Idle> W E <Idle>" --printer mixed.prn
"$viewer" mixed.prn mixed.png >viewer.txt 2>&1 || fail "print_to_png on both languages: $(cat viewer.txt)"
grep -q "warning\|skipped\|unknown" viewer.txt && fail "both languages read with warnings: $(cat viewer.txt)"
dots_line=$("$viewer" dots.prn one.png | sed 's/^one.png//')
laser_line=$("$viewer" laser.prn one.png | sed 's/^one.png//')
[ "$(cat viewer.txt)" = "$(printf 'mixed.png%s\nmixed-2.png%s\nmixed-3.png%s' "$dots_line" "$laser_line" "$dots_line")" ] ||
    fail "the pages of both languages: $(cat viewer.txt)"
[ "$(wc -l <viewer.txt)" -eq 3 ] || fail "three jobs did not give three pages: $(cat viewer.txt)"
"$viewer" dots.prn one.png >/dev/null && cmp -s one.png mixed.png || fail "the first job's page differs from its own file's"
"$viewer" dots.prn one.png >/dev/null && cmp -s one.png mixed-3.png || fail "the third job's page differs from its own file's"
"$viewer" laser.prn one.png >/dev/null && cmp -s one.png mixed-2.png || fail "the laser job's page differs from its own file's"

: >empty.prn
"$viewer" empty.prn none.png >viewer.txt 2>&1
[ $? -eq 1 ] && grep -q "prints nothing" viewer.txt || fail "an empty stream: $(cat viewer.txt)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all printing command-line checks passed"
