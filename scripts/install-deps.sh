#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need.
# Runs apt-get only when something is missing, so repeated runs are quick.
# With --fuzz, also what the fuzzing build needs.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-noto-cjk qt6-translations-l10n poppler-utils
    libgeographiclib-dev
    # setfacl and getfacl, for the tests of what access lists a replaced file keeps.
    acl
    # The word processor that opens the report documents on the desktop (the
    # -nogui variant converts in the tests but opens no window) and the
    # desktop's opener that finds it.
    libreoffice-writer xdg-utils
)
# The fuzzing build (scripts/fuzz.sh) adds clang with its libFuzzer and
# sanitizer runtimes; the normal build and the tests do not need them.
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
