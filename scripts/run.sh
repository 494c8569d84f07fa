#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DVEMO_BUILD_BENCH=OFF -DVEMO_BUILD_TESTS=OFF
exec build/bin/vemowin "$@"
