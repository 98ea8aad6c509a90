#!/usr/bin/env bash
# The fuzzing campaign: builds the libFuzzer targets with Clang in build/fuzz,
# runs each for SECONDS (default 600) on its corpus (tests/fuzz/corpus/TARGET)
# and regression inputs with its dictionary, merges the new inputs that add
# coverage back into the corpus folder, and prints a table of the runs.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    every target when none is named
#   scripts/fuzz.sh --seed [TARGET...]       merge the seeds of make_seeds.py
#                                            (sample game data) into the corpora
#   scripts/fuzz.sh --minimise [TARGET...]   rewrite each corpus as the fewest inputs
#                                            that reach every edge it reaches
#
# FUZZ_JOBS targets run side by side (default: half the cores, at most 6);
# with FUZZ_RUNS set, a target also stops after that many executions.
# A finding (crash, leak, timeout, out-of-memory) is kept in
# build/fuzz/findings/TARGET/ and makes the script exit with 1; copy it into
# tests/fuzz/regressions/TARGET/ once the reader is fixed. Logs are in
# build/fuzz/logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
inputs=$root/tests/fuzz

seconds=600
mode=fuzz
if [ "${1:-}" = "--seed" ] || [ "${1:-}" = "--minimise" ]; then
    mode=${1#--}
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$inputs"/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name#fuzz_}")
    done
fi
for target in "${targets[@]}"; do
    if [ ! -f "$inputs/fuzz_$target.cpp" ]; then
        echo "fuzz.sh: no fuzz target \"$target\" (tests/fuzz/fuzz_$target.cpp)" >&2
        exit 2
    fi
done

half=$(($(nproc) / 2))
jobs=${FUZZ_JOBS:-$((half < 1 ? 1 : half > 6 ? 6 : half))}

programs=()
for target in "${targets[@]}"; do
    programs+=("fuzz_$target")
done
CC=clang CXX=clang++ BUILD_TARGETS="${programs[*]}" "$root/scripts/setup.sh" "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORRA_FUZZ=ON -DVANTORRA_TESTS=OFF \
    -DVANTORRA_BENCHMARKS=OFF

mkdir -p "$build/logs" "$build/findings" "$build/new"
# Leaks are findings too; the suppressions are those of the test runs.
export ASAN_OPTIONS=detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1

program_of() { echo "$build/tests/fuzz/fuzz_$1"; }

# The options of a target: the common ones and those of TARGET.options (one a
# line; a later option wins). Inputs are at most 4 KiB unless a target says
# otherwise: enough for every structure of the formats, and short inputs keep
# the runs fast and the corpora small.
options_of() {
    local target=$1
    echo -rss_limit_mb=2048 -timeout=10 -close_fd_mask=2 -max_len=4096 \
        -artifact_prefix="$build/findings/$target/"
    [ -f "$inputs/$target.options" ] && cat "$inputs/$target.options"
    return 0
}

# One target: fuzz into a folder of new inputs, then merge them into the corpus.
run_target() {
    local target=$1 program corpus log new dict=() options
    program=$(program_of "$target")
    corpus=$inputs/corpus/$target
    log=$build/logs/$target.log
    new=$build/new/$target
    mkdir -p "$corpus" "$new" "$build/findings/$target"
    [ -f "$inputs/$target.dict" ] && dict=(-dict="$inputs/$target.dict")
    read -r -a options <<<"$(options_of "$target" | tr '\n' ' ')"
    [ -n "${FUZZ_RUNS:-}" ] && options+=(-runs="$FUZZ_RUNS")
    local places=("$new" "$corpus")
    [ -d "$inputs/regressions/$target" ] && places+=("$inputs/regressions/$target")
    "$program" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" "${dict[@]}" \
        "${places[@]}" >"$log" 2>&1 || true
    merge "$target" "$new"
}

# Keeps the inputs of `from` that add coverage to the corpus.
merge() {
    local target=$1 from=$2 options
    read -r -a options <<<"$(options_of "$target" | tr '\n' ' ')"
    "$(program_of "$target")" -merge=1 "${options[@]}" "$inputs/corpus/$target" "$from" \
        >"$build/logs/$target.merge.log" 2>&1 || true
    rm -rf "$from"
}

stat_of() { grep -o "stat::$2: *[0-9]*" "$build/logs/$1.log" | grep -o '[0-9]*$' | tail -1; }

print_table() {
    printf '%-20s %12s %9s %8s %9s  %s\n' target executions exec/s coverage findings corpus
    local target findings cov
    for target in "${targets[@]}"; do
        findings=$(find "$build/findings/$target" -type f | wc -l)
        cov=$(grep -o 'cov: [0-9]*' "$build/logs/$target.log" | tail -1 | grep -o '[0-9]*' || true)
        printf '%-20s %12s %9s %8s %9s  %s\n' "$target" "$(stat_of "$target" number_of_executed_units)" \
            "$(stat_of "$target" average_exec_per_sec)" "${cov:--}" "$findings" \
            "$(find "$inputs/corpus/$target" -type f | wc -l) files"
    done
}

# The corpus kept in the repository: inputs are chosen by the edges they reach
# (-use_counters=0), not by how often, which keeps it a fraction of the size.
minimise() {
    local target=$1 fresh=$build/minimised/$target options
    rm -rf "$fresh"
    mkdir -p "$fresh" "$build/findings/$target"
    read -r -a options <<<"$(options_of "$target" | tr '\n' ' ')"
    "$(program_of "$target")" -merge=1 -use_counters=0 "${options[@]}" "$fresh" \
        "$inputs/corpus/$target" >"$build/logs/$target.minimise.log" 2>&1
    rm -rf "$inputs/corpus/$target"
    mv "$fresh" "$inputs/corpus/$target"
}

if [ "$mode" = minimise ]; then
    for target in "${targets[@]}"; do
        minimise "$target"
        echo "$target: $(find "$inputs/corpus/$target" -type f | wc -l) inputs," \
            "$(du -s --apparent-size --block-size=1K "$inputs/corpus/$target" | cut -f1) KiB"
    done
    echo "all corpora: $(du -s --apparent-size --block-size=1K "$inputs/corpus" | cut -f1) KiB"
    exit 0
fi

if [ "$mode" = seed ]; then
    seeds=$build/seeds
    rm -rf "$seeds"
    python3 "$inputs/make_seeds.py" "$root" "$seeds"
    for target in "${targets[@]}"; do
        mkdir -p "$inputs/corpus/$target" "$build/findings/$target"
        [ -d "$seeds/$target" ] && merge "$target" "$seeds/$target"
        echo "$target: $(find "$inputs/corpus/$target" -type f | wc -l) inputs"
    done
    exit 0
fi

for target in "${targets[@]}"; do
    rm -rf "$build/findings/$target"
done
running=0
for target in "${targets[@]}"; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

print_table
found=$(find "$build/findings" -type f | wc -l)
if [ "$found" -gt 0 ]; then
    echo "fuzz.sh: $found finding(s), in $build/findings" >&2
    exit 1
fi
