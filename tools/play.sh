#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMUMBO_TESTS=ON >/dev/null
cmake --build build -j "$(nproc)" --target mumbo
exec build/mumbo "$@"
