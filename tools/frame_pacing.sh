#!/bin/sh
# How the window paces its frames and what that costs, on SDL's software renderer under Xvfb (60 Hz, no
# graphics device): plays the endless game in a window with a frame-time log (MUMBO_FRAME_LOG), prints the
# median and 99th percentile of the intervals between shown frames, what drawing and presenting took, and the share of a core the game used;
# then pauses it (P), hides the window (xdotool, when installed) and prints the share of a core while it
# rests, and how soon after the window comes back frames are shown again.
#     tools/frame_pacing.sh [BUILD_DIR] [SECONDS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
seconds=${2:-20}
if [ -z "${MUMBO_UNDER_XVFB:-}" ]; then
    MUMBO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$build" "$seconds"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
# Endless mode, chosen on the mode-select screen as a player would.
echo "0.5 tap 270 610" >"$work/choose.txt"
"$build/mumbo" --headless --data-dir "$data" --scene 3_ModeSelect --input "$work/choose.txt" --frames 60 \
    >/dev/null 2>&1
# A tap every 0.9 s while playing, then P to pause.
i=1
while [ $i -le $((seconds + 2)) ]; do echo "$i.0 tap" >>"$work/taps.txt"; echo "$i.9 tap" >>"$work/taps.txt"; i=$((i + 1)); done
echo "$((seconds + 3)).0 key p" >>"$work/taps.txt"
SDL_AUDIODRIVER=dummy MUMBO_FRAME_LOG="$work/frames.log" "$build/mumbo" --data-dir "$data" --seed 1 \
    --scene 2_Game --input "$work/taps.txt" >/dev/null 2>&1 &
pid=$!
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
now() { awk '{ print $1 }' /proc/uptime; }
hz=$(getconf CLK_TCK)
sleep 3  # start-up and the first frames
t0=$(now); c0=$(ticks); l0=$(wc -l <"$work/frames.log")
sleep "$seconds"
t1=$(now); c1=$(ticks); l1=$(wc -l <"$work/frames.log")
sleep 2  # P, and the music's fade
awk -v from="$l0" -v to="$l1" 'NR > from && NR <= to { if (last > 0) print ($1 - last) * 1000; last = $1 }' \
    "$work/frames.log" | sort -n >"$work/intervals"
n=$(wc -l <"$work/intervals")
median=$(awk -v n="$n" 'NR == int(n / 2) + 1' "$work/intervals")
p99=$(awk -v n="$n" 'NR == int(n * 0.99) + 1' "$work/intervals")
echo "playing: $n frames shown, median $median ms, p99 $p99 ms, $(echo "$c0 $c1 $t0 $t1 $hz" |
    awk '{ printf "%.1f", ($2 - $1) / $5 / ($4 - $3) * 100 }') % of a core"
awk -v from="$l0" -v to="$l1" 'NR > from && NR <= to { d += $2; p += $3; n++ }
    END { printf "  a frame drew in %.2f ms and was presented in %.2f ms on average\n", d / n, p / n }' \
    "$work/frames.log"
if command -v xdotool >/dev/null; then
    window=$(xdotool search --pid "$pid" 2>/dev/null | head -1)
    xdotool windowunmap "$window"
    sleep 1
    t0=$(now); c0=$(ticks); shown0=$(wc -l <"$work/frames.log")
    sleep 10
    t1=$(now); c1=$(ticks); shown1=$(wc -l <"$work/frames.log")
    echo "paused and hidden: $((shown1 - shown0)) frames shown in 10 s, $(echo "$c0 $c1 $t0 $t1 $hz" |
        awk '{ printf "%.1f", ($2 - $1) / $5 / ($4 - $3) * 100 }') % of a core"
    before=$(wc -l <"$work/frames.log")
    xdotool windowmap "$window"
    xdotool windowfocus "$window" 2>/dev/null || true  # without a window manager nobody else gives it back
    sleep 0.5
    echo "shown again: $(($(wc -l <"$work/frames.log") - before)) frames in the first half second"
else
    echo "(install xdotool to measure the game at rest)"
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
