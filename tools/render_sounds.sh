#!/bin/sh
# Renders every sound recipe (or the ones named) to WAV files for listening, and prints their measures.
#     tools/render_sounds.sh [OUT_DIR] [assets/sounds/NAME.json ...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-sounds-wav"}
[ $# -gt 0 ] && shift
bin="$out/sound_wav"
mkdir -p "$out"
c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -I"$root/src" "$root/tools/sound_wav.cpp" \
    "$root/src/platform/audio/SoundRecipe.cpp" "$root/src/platform/audio/SoundSynthesis.cpp" \
    "$root/src/platform/data/JsonFile.cpp" "$root/src/platform/persist/Files.cpp" \
    "$root/src/platform/persist/RenderCache.cpp" -pthread -o "$bin"
if [ $# -eq 0 ]; then set -- "$root"/assets/sounds/*.json; fi
exec "$bin" "$out" "$@"
