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
# as an unprivileged user of its own, so that they run after all.
[ "$(id -u)" -eq 0 ] || exit 0
user=vemo-test
id -u "$user" >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin "$user"
# The user runs the builds and reads the fixtures and examples beside the
# sources; folders above the checkout only need to be passed through.
chmod -R a+rX build-asan build-rel tests examples fuzz
up="$PWD"
while :; do
    runuser -u "$user" -- test -x "$up" || chmod o+x "$up"
    [ "$up" != / ] || break
    up="$(dirname "$up")"
done
# A folder of the user's own for its temporary files, settings and data.
home="$(mktemp -d)"
trap 'rm -rf "$tmp" "$home"' EXIT
mkdir -p "$home/tmp" "$home/config" "$home/data" "$home/home" "$home/run"
chmod 700 "$home/run"
chown -R "$user:" "$home"
for dir in build-asan build-rel; do
    echo "Tests of $dir that need an ordinary user, as $user"
    # ctest writes its log into the build; that folder is the user's.
    mkdir -p "$dir/Testing/Temporary"
    chown -R "$user:" "$dir/Testing"
    runuser -u "$user" -- env TMPDIR="$home/tmp" HOME="$home/home" \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
        ctest --test-dir "$dir" -R AsUser --no-tests=error --output-on-failure \
        --parallel "$(nproc)"
done
