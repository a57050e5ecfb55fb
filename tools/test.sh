#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test: once in a normal build,
# once under the address and undefined-behaviour sanitizers. Between the two, the installed game is
# checked, and a second Release build in another folder must come out byte for byte the same as the
# first. Last, the web build plays in a headless browser.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/check_format.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMUMBO_TESTS=ON -DMUMBO_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure --timeout 900 -j "$jobs")
tools/check_install.sh build
tools/check_reproducible.sh --first build
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMUMBO_SANITIZE=ON -DMUMBO_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../tools/lsan.supp" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure --timeout 900 -j "$jobs")
# The web build: compiled to WebAssembly and played in headless Chromium beside the native game above.
tools/web/test.sh build
