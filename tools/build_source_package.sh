#!/usr/bin/env bash
# Builds the Debian source package and from it the binary packages, as a distribution's build farm does:
# `dpkg-buildpackage -us -uc` (debhelper with CMake, debian/) in a clean copy of the tree, the files git
# knows and nothing else, so no build folder or local file comes along. The build dependencies of
# debian/control are installed first when they are missing (apt-get build-dep, as root). The source
# package (.dsc, .tar.xz), the game's package, its debug symbols (mumbo-dbgsym) and the .changes land in
# OUT, and lintian checks them: an error or a warning fails.
#   tools/build_source_package.sh [OUT]   OUT: default build-deb
# DEB_BUILD_OPTIONS is passed on (nocheck skips the tests; parallel=N, default the number of cores).
set -euo pipefail
out=${1:-build-deb}
cd "$(dirname "$0")/.."
fail() {
  echo "build_source_package: $*" >&2
  exit 1
}
command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null && command -v lintian >/dev/null ||
  fail "needs dpkg-dev, debhelper and lintian (apt install dpkg-dev debhelper lintian)"
if ! dpkg-checkbuilddeps 2>/dev/null; then
  [ "$(id -u)" -eq 0 ] || fail "build dependencies are missing: $(dpkg-checkbuilddeps 2>&1 | sed 's/.*: //')"
  DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null
fi

version=$(dpkg-parsechangelog -S Version)
work=$(mktemp -d /tmp/mumbo-source.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree="$work/mumbo-$version"
mkdir "$tree"
# Tracked and new files as they stand in the work tree (a file deleted but not yet committed stays out).
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$tree"

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$tree" && dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) ||
  { tail -40 "$work/build.log" >&2; fail "dpkg-buildpackage failed (the log's end is above)"; }
mkdir -p "$out"
rm -f "$out"/mumbo_* "$out"/mumbo-dbgsym_*
cp "$work"/mumbo_"$version"* "$work"/mumbo-dbgsym_"$version"* "$out"/
changes=("$out"/mumbo_"$version"_*.changes)
lintian --fail-on error,warning "${changes[0]}"
echo "built $(cd "$out" && ls mumbo_"$version"* mumbo-dbgsym_"$version"* | tr '\n' ' ')in $out"
