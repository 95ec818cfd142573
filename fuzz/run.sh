#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz and runs every one of them at once for
# SECONDS (default 20) on its seed corpus and on what earlier runs found. Exit status 1 on any
# finding (crash, sanitizer report, leak, timeout, out of memory): the input that shows it is
# named in the output, under build-fuzz/findings/.
#   fuzz/run.sh [SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: fuzz/run.sh [SECONDS]" >&2
    exit 2
fi

build=build-fuzz
targets=(program_loader reader picture input_decoder script hypertext_source picture_source)
build_jobs=${ATELIER_FUZZ_BUILD_JOBS:-8}

echo "--- building the fuzz targets into $build"
if ! CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DATELIER_FUZZ=ON >"$build.configure.log" 2>&1; then
    cat "$build.configure.log" >&2
    exit 1
fi
rm -f "$build.configure.log"
cmake --build "$build" -j "$build_jobs" --target fuzz_all || exit 1

mkdir -p "$build/findings" "$build/grown"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
echo "--- running ${#targets[@]} targets for $seconds s each, in parallel"
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$build/grown/$t"
    dictionary=()
    [ -f "fuzz/dictionaries/$t.dict" ] && dictionary=(-dict="fuzz/dictionaries/$t.dict")
    # A unit that takes 10 s is a hang: every one of them is a matter of milliseconds.
    "$build/bin/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "${dictionary[@]}" \
        "$build/grown/$t" "$build/corpus/$t" >"$build/findings/$t.log" 2>&1 &
    pids+=($!)
done

failed=0
printf '%-18s %12s %10s  %s\n' target executions "exec/s" result
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    wait "${pids[$i]}"
    status=$?
    log="$build/findings/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    result=ok
    if [ "$status" -ne 0 ]; then
        failed=1
        unit=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
        result="FINDING (status $status) ${unit:-see $log}"
    fi
    printf '%-18s %12s %10s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$result"
done

if [ "$failed" -ne 0 ]; then
    for t in "${targets[@]}"; do
        log="$build/findings/$t.log"
        if grep -q -E 'ERROR: |Test unit written to|runtime error' "$log"; then
            echo "--- $log"
            grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse)' "$log" | tail -40
        fi
    done
    echo "fuzz: findings above; replay one with $build/bin/TARGET_fuzz FILE" >&2
    exit 1
fi
