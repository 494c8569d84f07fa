#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program. The build
# folder is configured only when it is new; afterwards the build itself
# re-runs CMake when a build file changed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DVEMO_BUILD_BENCH=OFF -DVEMO_BUILD_TESTS=OFF >/dev/null
fi
echo "Building VEMO (log: build/last-build.log)"
cmake --build build --parallel "$(nproc)" >build/last-build.log 2>&1 || {
    cat build/last-build.log
    exit 1
}
exec build/bin/vemowin "$@"
