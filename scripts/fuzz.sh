#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) into
# build-fuzz/ and runs each for the given time, a few at once.
#
#   scripts/fuzz.sh [SECONDS] [JOBS] [TARGET...]
#
# SECONDS per target (default 600), JOBS targets at once (default 3), TARGETs
# by name (read_in2, adjust_plane, ...; default all). Each target starts from
# its regression corpus fuzz/corpus/<target>/ and keeps what it finds in
# build-fuzz/corpus/<target>/; a crash, a leak, a hang or a non-finite number
# in a result file leaves its input in build-fuzz/artifacts/<target>/ (copy it
# into fuzz/corpus/<target>/ once it is fixed). The log of each run is
# build-fuzz/logs/<target>.log; the summary lists the executions per target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
jobs="${2:-3}"
shift 2 || shift $# || true

scripts/install-deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DVEMO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for source in fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# The runs keep their settings away from the user's.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" build-fuzz/logs
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {
    local target="$1"
    mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
    "build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -max_len=20000 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target/" \
        "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"build-fuzz/logs/$target.log" 2>&1
}

failed=0
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done

printf '%-14s %14s  %s\n' target executions findings
for target in "${targets[@]}"; do
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/logs/$target.log" | awk '{print $2}' | tail -1)"
    found="$(find "build-fuzz/artifacts/$target" -type f | wc -l)"
    printf '%-14s %14s  %s\n' "$target" "${runs:-?}" "$found"
done
exit "$failed"
