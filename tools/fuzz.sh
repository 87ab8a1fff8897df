#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for the given seconds, all at once, and says what each
# did. The corpus in the tree (tests/server/fuzz/corpus/<target>) is read, never written: new
# inputs go to build/fuzz/corpus/<target>, crashes to build/fuzz/artifacts/. Exit status 1 when a
# target broke a property or crashed.
#   tools/fuzz.sh SECONDS            (./dev fuzz builds the targets first)
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
secs=${1:-60}
out=build/fuzz
# A smaller quarantine and shorter allocation stacks keep four targets at once well within memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64:malloc_context_size=10}
mkdir -p "$out/logs" "$out/artifacts"
pids=()
names=()
for bin in "$out"/fuzz/fuzz_*; do
    [ -x "$bin" ] || continue
    name=${bin##*/fuzz_}
    mkdir -p "$out/corpus/$name"
    "$bin" -max_total_time="$secs" -print_final_stats=1 -timeout=10 -rss_limit_mb=3072 \
        -artifact_prefix="$out/artifacts/$name-" "$out/corpus/$name" "tests/server/fuzz/corpus/$name" \
        >"$out/logs/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
done
[ ${#pids[@]} -gt 0 ] || { echo "fuzz: no targets in $out/fuzz" >&2; exit 1; }
failed=0 total=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}"
    rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/logs/${names[$i]}.log" | awk '{print $2}' | tail -1)
    runs=${runs:-0}
    total=$((total + runs))
    if [ $rc -eq 0 ]; then
        printf 'fuzz %-10s %10s inputs  clean\n' "${names[$i]}" "$runs"
    else
        failed=1
        printf 'fuzz %-10s %10s inputs  FAILED (see %s)\n' "${names[$i]}" "$runs" "$out/logs/${names[$i]}.log"
        grep -m3 -E 'broken property|ERROR|SUMMARY' "$out/logs/${names[$i]}.log" | sed 's/^/    /'
    fi
done
echo "fuzz: $total inputs in all, $secs s per target"
exit $failed
