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
test -s "$prefix/share/icons/hicolor/256x256/apps/mumbo.png"
# The desktop entry and the software centre's page, both named by the package identifier, pass their
# validators; the screenshot the page names is installed.
id=$(sed -n 's/^MUMBO_PACKAGE_ID:STRING=//p' "$build/CMakeCache.txt")
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
shot=$(sed -n 's|.*<image[^>]*>.*/\([^/<]*\)</image>.*|\1|p' "$prefix/share/metainfo/$id.metainfo.xml")
test -s "$prefix/share/doc/mumbo/screenshots/$shot"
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
