#!/usr/bin/env bash
# The headless command line: exit codes, error messages and the outputs of a short run.
# Arguments: the kalvero binary, the source directory.
set -u
kalvero=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_exit CODE STDERR-PART ARGS...: run, check the exit code and a part of stderr.
expect_exit() {
    local want=$1 part=$2
    shift 2
    "$kalvero" "$@" >stdout.txt 2>stderr.txt
    local got=$?
    [ "$got" -eq "$want" ] || fail "kalvero $* exited $got, expected $want ($(cat stderr.txt))"
    if [ -n "$part" ] && ! grep -qF -- "$part" stderr.txt; then
        fail "kalvero $*: stderr lacks '$part': $(cat stderr.txt)"
    fi
    if [ "$want" -eq 2 ] && [ "$(wc -l <stderr.txt)" -ne 1 ]; then
        fail "kalvero $*: the error should be one line: $(cat stderr.txt)"
    fi
}

expect_exit 0 "" --help
grep -q -- "--keys-text" stdout.txt || fail "--help does not list --keys-text"
expect_exit 0 "" --version
grep -q "^kalvero [0-9]" stdout.txt || fail "--version printed: $(cat stdout.txt)"

expect_exit 2 '"<Bogus>" at token 3' --headless --keys-text "E x <Bogus> q"
expect_exit 2 "no-such.keys" --headless --keys no-such.keys
mkdir -p a-directory.keys
expect_exit 2 "a-directory.keys" --headless --keys a-directory.keys
expect_exit 2 "unknown option --frobnicate" --headless --frobnicate
expect_exit 2 "--text needs a value" --headless --text
expect_exit 2 "need --headless" --keys-text "q"
printf 'E x\n<Ctrl-Q2>\n' >bad.keys
expect_exit 2 '"<Ctrl-Q2>" at token 3' --headless --keys bad.keys

# A short run in an empty directory (no kvz.cfg): English, past the title, at the Z0 prompt.
mkdir run && cd run
"$kalvero" --headless --keys-text "E <Idle> x <Text:mid.txt>" --text out.txt --state state.json \
    --screenshot shot.png --printer printed.prn 2>stderr.txt
rc=$?
[ "$rc" -eq 0 ] || fail "the short run exited $rc: $(cat stderr.txt)"
row1=$(python3 -c 'import sys; print(open(sys.argv[1], encoding="utf-8").read().split("\n")[0][64:67])' out.txt 2>/dev/null)
[ "$row1" = "Z0=" ] || fail "row 1 column 65 of out.txt shows '$row1', not 'Z0='"
[ "$(wc -l <out.txt)" -eq 25 ] || fail "out.txt has $(wc -l <out.txt) lines"
[ -f mid.txt ] || fail "<Text:mid.txt> wrote nothing"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert d["language"] == "E", d["language"]' state.json ||
    fail "state.json is not the expected JSON"
[ "$(head -c 8 shot.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "shot.png is not a PNG"
[ -f printed.prn ] || fail "--printer made no file"
cd ..

# Names in kvz.cfg and network files are 8-bit text and need not be UTF-8: a network directory
# "reti\xe0/" and a measured start "caf\xe9.s1p" are dumped with each such byte as its Latin-1
# character, at the end of the run and from a script alike, and the run ends normally.
mkdir latin && cd latin
mkdir "$(printf 'reti\xe0')"
printf '299.792,20,"reti\xe0/"\r\n' >kvz.cfg
printf '# MHz S RI R 50\n5 0.2 0.1\n15 0.4 -0.3\n' >load.s1p
setup="E <Idle> x 50 <Enter> 10 <Enter> <Idle>"
"$kalvero" --headless --keys-text "$setup <Ctrl-T> load.s1p <Enter> <Ctrl-S> 1 <Enter> <Idle>" \
    --state saved.json 2>stderr.txt
rc=$?
[ "$rc" -eq 0 ] || fail "a run with the network directory reti\\xe0/ exited $rc: $(cat stderr.txt)"
# The saved network follows caf\xe9.s1p instead of load.s1p.
python3 - <<'EOF' || fail "could not rename the measured load"
import os
net = b"reti\xe0/1.kvz"
text = open(net, "rb").read()
assert b"load.s1p" in text
open(net, "wb").write(text.replace(b"load.s1p", b"caf\xe9.s1p"))
os.rename(b"load.s1p", b"caf\xe9.s1p")
EOF
"$kalvero" --headless --keys-text "$setup <Ctrl-R> 1 <Enter> <Idle> <State:loaded.json>" \
    --state end.json 2>stderr.txt
rc=$?
[ "$rc" -eq 0 ] || fail "a run following caf\\xe9.s1p exited $rc: $(cat stderr.txt)"
python3 - saved.json loaded.json end.json <<'EOF' || fail "the names in the state dumps are not Latin-1"
import json, sys
for path in sys.argv[1:]:
    state = json.load(open(path, encoding="utf-8"))
    assert state["config"]["network_directory"] == "reti\u00e0/", (path, state["config"])
    if path != "saved.json":
        assert state["start_mode"] == 6, (path, state["start_mode"])
        assert state["start_file"].endswith("caf\u00e9.s1p"), (path, state["start_file"])
EOF
cd ..

# An output that cannot be written: a message and exit 1, the other outputs still written.
"$kalvero" --headless --keys-text "E <Idle> x" --text no/such/dir/out.txt --state ok.json 2>stderr.txt
rc=$?
[ "$rc" -eq 1 ] || fail "an unwritable output exited $rc"
grep -q "no/such/dir/out.txt" stderr.txt || fail "the unwritable output is not named: $(cat stderr.txt)"
[ -f ok.json ] || fail "the writable output was not written"

# Inputs that have no end or would block: a key script is read up to its size limit; a named
# pipe as kvz.cfg or kvz.pic is passed over as no file, and one as --printer is not waited for.
(
    ulimit -v 4000000
    expect_exit 2 "key script /dev/zero is larger than" --headless --keys /dev/zero
)
mkdir pipes && cd pipes
"$kalvero" --headless --keys-text "E <Idle> x 50 <Enter> 10 <Enter> I I 50 <Enter> X 0 <Enter> <Ctrl-S> 7 <Enter>" 2>stderr.txt ||
    fail "the network for the pipe checks was not saved: $(cat stderr.txt)"
mkfifo kvz.cfg kvz.pic printer.prn
timeout 20 "$kalvero" eval 7.kvz >eval.txt 2>stderr.txt
rc=$?
[ "$rc" -eq 0 ] || fail "kalvero eval with a named pipe as kvz.cfg exited $rc: $(cat stderr.txt)"
grep -q "^fo_mhz 10" eval.txt || fail "kalvero eval with a named pipe as kvz.cfg printed: $(cat eval.txt)"
timeout 20 "$kalvero" --headless --keys-text "E <Idle> x" --text out.txt --printer printer.prn 2>stderr.txt
rc=$?
[ "$rc" -eq 0 ] || fail "a run with named pipes as kvz.cfg, kvz.pic and --printer exited $rc: $(cat stderr.txt)"
[ -p kvz.cfg ] && [ -p kvz.pic ] && [ -p printer.prn ] || fail "a named pipe was replaced"
cd ..

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all headless command-line checks passed"
