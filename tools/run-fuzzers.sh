#!/usr/bin/env bash
# Runs every fuzz_NAME of BUILD for SECONDS each, two at a time, from the seeds in
# tests/fuzz/NAME; fails when any of them finds a crash, a leak or a sanitizer report.
# Usage: run-fuzzers.sh BUILD SECONDS
set -euo pipefail
build=$(realpath "$1")
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/crashes"
status=0
pids=()
names=()
for target in "$build"/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    log="$build/fuzz_$name.log"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=70000 \
        -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 \
        "$corpus" "$source_dir/tests/fuzz/$name" > "$log" 2>&1 &
    pids+=($!)
    names+=("$name")
    if [ ${#pids[@]} -ge 2 ]; then
        wait "${pids[0]}" || { echo "fuzz_${names[0]}: FAILED (see $build/fuzz_${names[0]}.log)"; tail -30 "$build/fuzz_${names[0]}.log"; status=1; }
        grep -h "stat::number_of_executed_units" "$build/fuzz_${names[0]}.log" | sed "s/^/fuzz_${names[0]}: /"
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { echo "fuzz_${names[$i]}: FAILED (see $build/fuzz_${names[$i]}.log)"; tail -30 "$build/fuzz_${names[$i]}.log"; status=1; }
    grep -h "stat::number_of_executed_units" "$build/fuzz_${names[$i]}.log" | sed "s/^/fuzz_${names[$i]}: /"
done
exit $status
