#!/usr/bin/env bash
# Fails when clang-format (with the root .clang-format) would change any
# tracked C++ file, and names the files and lines it would change.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 --no-run-if-empty clang-format --dry-run --Werror
