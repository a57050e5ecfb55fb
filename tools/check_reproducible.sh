#!/usr/bin/env bash
# Builds the game as a Release twice (or once, beside a build already made), from copies of the tree in
# folders of different names and depths, installs each into a staging folder and packs each with CPack,
# then compares what came out byte for byte: every installed file (the game, its icons and screenshot,
# the software centre's page, the compressed man page and changelog), the debug file and the package.
# Prints the files that differ.
#   tools/check_reproducible.sh [--first BUILD] [WORK]
#     --first BUILD  a Release build of this tree already made (tests and benchmarks may be on: they
#                    change nothing installed); it stands for the first build, so only one is made here
#     WORK           a folder for the builds (default: a temporary one, removed afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."
first=
if [ "${1:-}" = --first ]; then
  first=$(cd "$2" && pwd)
  shift 2
fi
if [ $# -gt 0 ]; then
  work=$1
  mkdir -p "$work"
else
  work=$(mktemp -d /tmp/mumbo-reproducible.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
jobs=${MUMBO_JOBS:-$(nproc)}
# The commit the game names in --version is the same for both.
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)

build() {
  local top=$1 tree=$1/mumbo
  rm -rf "$top"
  mkdir -p "$tree"
  # Tracked and new files as they stand in the work tree, with the commit beside them.
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
  cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release -DMUMBO_TESTS=OFF -DMUMBO_BENCH=OFF \
    -DMUMBO_COMMIT="$commit" >"$top/configure.log"
  cmake --build "$tree/build" -j "$jobs" >"$top/build.log" 2>&1 || { tail -30 "$top/build.log" >&2; exit 1; }
  pack "$tree/build" "$top"
}

# Installs and packs the build folder $1 into $2/installed and $2/packed.
pack() {
  local made=$1 top=$2
  rm -f "$made"/mumbo_*.deb
  DESTDIR="$top/installed" cmake --install "$made" --prefix /usr >/dev/null
  (cd "$made" && cpack -G DEB >"$top/cpack.log" 2>&1) || { cat "$top/cpack.log" >&2; exit 1; }
  mkdir "$top/packed"
  mv "$made"/mumbo_*.deb "$top/packed/"
  cp "$made/mumbo.debug" "$top/packed/"
}

if [ -n "$first" ]; then
  grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$first/CMakeCache.txt" ||
    { echo "check_reproducible: $first is not a Release build" >&2; exit 2; }
  rm -rf "$work/first"
  mkdir -p "$work/first"
  pack "$first" "$work/first"
else
  build "$work/first"
fi
build "$work/second/a/longer/path"
second="$work/second/a/longer/path"
status=0
for part in installed packed; do
  if ! diff -r "$work/first/$part" "$second/$part" >"$work/$part.diff" 2>&1; then
    echo "check_reproducible: the two builds differ ($part):" >&2
    sed 's|^|  |' "$work/$part.diff" >&2
    status=1
  fi
done
[ $status -eq 0 ] || exit 1
count=$(find "$work/first/installed" "$work/first/packed" -type f | wc -l)
echo "two Release builds in different folders made the same $count files, byte for byte"
