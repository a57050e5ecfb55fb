#!/usr/bin/env bash
# Installs a build into a temporary prefix and runs the installed game headless from another folder, with
# the assets it must find beside itself (PREFIX/share/mumbo), not in the source tree.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/mumbo" && test -f "$prefix/share/mumbo/scenes/build.json"
test -f "$prefix/share/applications/mumbo.desktop" && test -s "$prefix/share/icons/hicolor/256x256/apps/mumbo.png"
"$prefix/bin/mumbo" --version
mkdir -p "$prefix/elsewhere"
(cd "$prefix/elsewhere" && "$prefix/bin/mumbo" --headless --frames 30 --data-dir "$prefix/data" \
  --screenshot shot.png) && test -s "$prefix/elsewhere/shot.png"
# A missing asset folder is one clear line and exit 3.
set +e
MUMBO_ASSET_DIR="$prefix/none" "$prefix/bin/mumbo" --headless --frames 1 --data-dir "$prefix/data" 2>/dev/null
code=$?
set -e
[ "$code" -eq 3 ] || { echo "a missing asset folder gave exit $code, not 3" >&2; exit 1; }
echo "installed game ran from $prefix/elsewhere"
