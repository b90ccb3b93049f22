#!/usr/bin/env bash
# The files a run of the program in the checkout writes (`make run`) are ignored by git; the
# sources beside them are not.
# Arguments: the kalvero binary, the source directory.
set -u
source_dir=$2
if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not checked: $source_dir is not a git checkout"
    exit 0
fi
failures=0
for written in 92.kvz kalvero-001.png kalvero-001.csv kalvero-001.s1p kalvero-print-001.prn; do
    git -C "$source_dir" check-ignore -q --no-index "$written" ||
        { echo "FAIL: $written, written by a run in the checkout, is not ignored"; failures=$((failures + 1)); }
done
for source in data/7.kvz tests/files/kalvero-001.png docs/kalvero-001.csv; do
    if git -C "$source_dir" check-ignore -q --no-index "$source"; then
        echo "FAIL: $source, a file of the sources, would be ignored"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "the files of a run in the checkout are ignored"
