#!/usr/bin/env bash
# Builds the Debian package from a Release build, has lintian check it (an error or a warning fails; the
# few kept on purpose are in debian/mumbo.lintian-overrides with their reasons), and installs it the way
# a player would, with `apt install ./mumbo_*.deb`, into a fresh minimal Debian made by mmdebstrap in a
# temporary folder. There a player's account starts the game from the command its desktop entry runs:
# headless from another folder, then windowed on an X server (Xvfb) for a few seconds, which loads SDL
# and every library the game opens on first use, and whose window must carry the class the desktop entry
# names. It checks that the desktop entry, the icon and the software centre's page landed and that no
# development package came along, then removes the package again. Needs root (for chroot), mmdebstrap,
# lintian and Debian's mirror; it takes a few minutes, so CI leaves it out.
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
command -v lintian >/dev/null || fail "needs lintian (apt install lintian)"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null || fail "$build is no Release build"

cmake --build "$build" -j "$(nproc)"
rm -f "$build"/mumbo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/mumbo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package in $build"
deb=${debs[0]}
id=$(sed -n 's/^MUMBO_PACKAGE_ID:STRING=//p' "$build/CMakeCache.txt")
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings in $(basename "$deb")"
echo "lintian: $(basename "$deb") is clean"

root=$(mktemp -d /tmp/mumbo-debian.XXXXXX)
xserver=""
cleanup() {
  [ -z "$xserver" ] || kill "$xserver" 2>/dev/null || true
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
# A player's login shell: Debian's profile puts /usr/games on the path, as a desktop session does.
as_player() { chroot "$root" /usr/sbin/runuser -l player -c "$*"; }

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

desktop="$root/usr/share/applications/$id.desktop"
test -f "$desktop" || fail "no desktop entry"
test -s "$root/usr/share/icons/hicolor/256x256/apps/mumbo.png" || fail "no icon"
test -f "$root/usr/share/metainfo/$id.metainfo.xml" || fail "no software centre page"
test -x "$root/usr/games/mumbo" || fail "the game is not in /usr/games"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
in_root useradd --create-home --shell /bin/bash player
as_player "mkdir -p elsewhere && cd elsewhere && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $exec_line --headless \
  --frames 120 --screenshot shot.png" || fail "the installed game did not run headless"
test -s "$root/home/player/elsewhere/shot.png" || fail "the installed game made no screenshot"
as_player "$exec_line --version"

# Windowed, on an X server of its own; no sound device in the chroot, as on a machine without one.
apt_in_root install --no-install-recommends xvfb x11-utils
in_root sh -c 'mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix'
# Started straight from chroot, so that its process is the server's own; it picks a free display.
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp \
  3>"$root/tmp/display" 2>"$root/tmp/xvfb.log" &
xserver=$!
for _ in $(seq 50); do [ -s "$root/tmp/display" ] && break; sleep 0.2; done
[ -s "$root/tmp/display" ] || { cat "$root/tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
display=":$(cat "$root/tmp/display")"
as_player "DISPLAY=$display $exec_line --frames 300 --screenshot windowed.png >windowed.log 2>&1" &
game=$!
class=""
for _ in $(seq 50); do
  window=$(in_root env DISPLAY="$display" xwininfo -root -tree 2>/dev/null | awk '/"Mumbo"/ {print $1; exit}')
  [ -n "$window" ] && class=$(in_root env DISPLAY="$display" xprop -id "$window" WM_CLASS) && break
  sleep 0.2
done
wait "$game" || { cat "$root/home/player/windowed.log" >&2; fail "the installed game did not run in a window"; }
test -s "$root/home/player/windowed.png" || fail "the windowed game made no screenshot"
[ "$class" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ] ||
  fail "the window's class is \"${class:-not found}\", the desktop entry's StartupWMClass \"$wm_class\""
cp "$root/home/player/windowed.png" "$build/check_deb-windowed.png"
sed 's/^/  the game said: /' "$root/home/player/windowed.log"
echo "the game ran windowed under Xvfb for 300 frames (its last: $build/check_deb-windowed.png); its" \
  "window's class is the entry's, \"$wm_class\""
kill "$xserver"
wait "$xserver" 2>/dev/null || true
xserver=""

apt_in_root remove mumbo
[ ! -e "$root/usr/games/mumbo" ] && [ ! -e "$root/usr/share/mumbo" ] || fail "apt remove left the game behind"
echo "$(basename "$deb") passed lintian, installed with apt into a fresh Debian $suite, ran from the menu's command" \
  "headless and windowed, and was removed"
