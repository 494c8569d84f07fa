#!/usr/bin/env bash
# Installs what is missing, checks the formatting, and builds and runs every
# test twice: with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan), and as scripts/run.sh builds the program, optimised and
# without sanitizers (build-rel), where a fault the sanitizers' build hides
# shows.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVEMO_SANITIZE=ON
scripts/build.sh build-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMO_SANITIZE=OFF \
    -DVEMO_BUILD_TESTS=ON -DVEMO_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests never touch the user's own settings or data.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" HOME="$tmp/home"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"
for dir in build-asan build-rel; do
    echo "Tests of $dir"
    ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
done

# Tests that need an ordinary user (their names hold "AsUser") skip as root,
# whom no file mode stops. Run as root, as CI is, the script runs them again
# as an unprivileged user, in a namespace of their own that leaves the
# machine as it was (see scripts/test-as-user.sh).
[ "$(id -u)" -eq 0 ] || exit 0
scripts/test-as-user.sh build-asan build-rel
