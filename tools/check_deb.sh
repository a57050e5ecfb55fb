#!/usr/bin/env bash
# Builds the Debian package from a Release build and installs it the way a player would, with
# `apt install ./mumbo_*.deb`, into a fresh minimal Debian made by mmdebstrap in a temporary folder. There
# it starts the game from the command its desktop entry runs, headless and from another folder, checks
# that the desktop entry, the icon and the software centre's page landed and that no development package
# came along, then removes the package again. Needs root (for chroot), mmdebstrap and Debian's mirror; it
# takes a minute or two, so CI leaves it out.
#   tools/check_deb.sh [BUILD]   BUILD: a Release build folder (default build-release)
# MUMBO_DEBIAN_SUITE and MUMBO_DEBIAN_MIRROR choose another release or mirror (default bookworm, deb.debian.org).
set -euo pipefail
build=${1:-build-release}
suite=${MUMBO_DEBIAN_SUITE:-bookworm}
mirror=${MUMBO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cd "$(dirname "$0")/.."
fail() {
  echo "check_deb: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root, for chroot"
command -v mmdebstrap >/dev/null || fail "needs mmdebstrap (apt install mmdebstrap)"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null || fail "$build is no Release build"

cmake --build "$build" -j "$(nproc)"
rm -f "$build"/mumbo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/mumbo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package in $build"
deb=${debs[0]}
id=$(sed -n 's/^MUMBO_PACKAGE_ID:STRING=//p' "$build/CMakeCache.txt")

root=$(mktemp -d /tmp/mumbo-debian.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  # Never delete through a mount that is still there.
  if mountpoint -q "$root/proc"; then
    echo "check_deb: $root/proc is still mounted; $root is left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

echo "making a minimal Debian $suite in $root"
mmdebstrap --quiet --variant=apt "$suite" "$root" "$mirror"
# The game finds its assets from its own path, which it reads in /proc.
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
# apt's output goes to a log, shown when it fails. There is no terminal in the chroot for dpkg to use.
apt_in_root() {
  in_root env DEBIAN_FRONTEND=noninteractive apt -o Dpkg::Use-Pty=0 -y "$@" </dev/null >>"$root/tmp/apt.log" 2>&1 ||
    { cat "$root/tmp/apt.log" >&2; fail "apt $* failed"; }
}
apt_in_root update
apt_in_root install "./tmp/$(basename "$deb")"
in_root dpkg-query -W -f '${Status}\n' mumbo | grep -qx 'install ok installed' || fail "mumbo is not installed"
echo "apt installed $(grep -c '^Setting up' "$root/tmp/apt.log") packages, mumbo among them"
dev=$(in_root dpkg-query -W -f '${Package}\n' | grep -E -- '-dev$' || true)
[ -z "$dev" ] || fail "development packages came along: $dev"

test -f "$root/usr/share/applications/$id.desktop" || fail "no desktop entry"
test -s "$root/usr/share/icons/hicolor/256x256/apps/mumbo.png" || fail "no icon"
test -f "$root/usr/share/metainfo/$id.metainfo.xml" || fail "no software centre page"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
in_root mkdir -p /tmp/elsewhere
in_root sh -c "cd /tmp/elsewhere && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $exec_line --headless \
  --frames 120 --data-dir /tmp/data --screenshot shot.png" || fail "the installed game did not run"
test -s "$root/tmp/elsewhere/shot.png" || fail "the installed game made no screenshot"
in_root mumbo --version

apt_in_root remove mumbo
[ ! -e "$root/usr/bin/mumbo" ] && [ ! -e "$root/usr/share/mumbo" ] || fail "apt remove left the game behind"
echo "$(basename "$deb") installed with apt into a fresh Debian $suite, ran from the menu's command, and was removed"
