#!/usr/bin/env bash
# Installs a build into a temporary prefix and runs the installed game headless from another folder, with
# the assets it must find beside itself (PREFIX/share/mumbo), not in the source tree; checks the desktop
# entry, the software centre's page and the man page.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
bindir=$(sed -n 's/^MUMBO_INSTALL_BINDIR:STRING=//p' "$build/CMakeCache.txt")
game="$prefix/$bindir/mumbo"
test -x "$game" && test -f "$prefix/share/mumbo/scenes/build.json"
# No path of the build is compiled into the installed game: it finds its assets beside itself.
! grep -qF "$(cd "$build" && pwd)" "$game" || { echo "the installed game holds the build's path" >&2; exit 1; }
! grep -qF "$PWD/" "$game" || { echo "the installed game holds the source tree's path" >&2; exit 1; }
# A Release game is hardened: position independent, its relocations bound at start and then read-only,
# with the stack protector and the fortified C library calls.
if grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
  hardening=$(readelf -d -l --dyn-syms -W "$game")
  for mark in 'FLAGS_1.*PIE' 'FLAGS_1.*NOW' 'GNU_RELRO' '__stack_chk_fail' '__[a-z]*printf_chk'; do
    grep -q "$mark" <<<"$hardening" || { echo "the installed game lacks a hardening mark: $mark" >&2; exit 1; }
  done
fi
# The man page and the changelog, compressed; the man page formats without a warning.
test -s "$prefix/share/doc/mumbo/copyright" && gzip -t "$prefix/share/doc/mumbo/changelog.gz"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$prefix/share/man/man6/mumbo.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "the man page: $warnings" >&2; exit 1; }
test -s "$prefix/share/icons/hicolor/256x256/apps/mumbo.png"
# The desktop entry and the software centre's page, both named by the package identifier, pass their
# validators and agree on the window's class; the screenshot the page names is installed.
id=$(sed -n 's/^MUMBO_PACKAGE_ID:STRING=//p' "$build/CMakeCache.txt")
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -qx 'StartupWMClass=mumbo' "$prefix/share/applications/$id.desktop"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml"
shot=$(sed -n 's|.*<image[^>]*>.*/\([^/<]*\)</image>.*|\1|p' "$prefix/share/metainfo/$id.metainfo.xml")
test -s "$prefix/share/doc/mumbo/screenshots/$shot"
"$game" --version
mkdir -p "$prefix/elsewhere"
(cd "$prefix/elsewhere" && "$game" --headless --frames 30 --data-dir "$prefix/data" \
  --screenshot shot.png) && test -s "$prefix/elsewhere/shot.png"
# A missing asset folder is one clear line and exit 3.
set +e
MUMBO_ASSET_DIR="$prefix/none" "$game" --headless --frames 1 --data-dir "$prefix/data" 2>/dev/null
code=$?
set -e
[ "$code" -eq 3 ] || { echo "a missing asset folder gave exit $code, not 3" >&2; exit 1; }
echo "installed game ran from $prefix/elsewhere"
