#!/bin/sh
# Where a windowed game's memory goes: starts the game in a window (under xvfb-run when there is no
# display), lets it play an endless run for a few seconds and prints its resident memory by mapping, the
# largest first, then its peak. Give an empty data folder to see a first start (nothing in the render cache).
#     tools/windowed_memory.sh [BUILD_DIR] [DATA_DIR] [SECONDS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
data=${2:-"$(mktemp -d)"}
seconds=${3:-4}
if [ -z "${DISPLAY:-}" ] && [ -z "${MUMBO_UNDER_XVFB:-}" ]; then
    MUMBO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$build" "$data" "$seconds"
fi
taps=$(mktemp)
i=1
while [ $i -le 40 ]; do echo "$i tap" >>"$taps"; i=$((i + 1)); done
"$build/mumbo" --data-dir "$data" --seed 1 --scene 2_Game --frames $((seconds * 60 + 120)) \
    --input "$taps" >/dev/null 2>&1 &
pid=$!
sleep "$seconds"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6; if (name == "") name = "[anonymous]" }
     /^Rss:/ { rss[name] += $2 }
     END { for (n in rss) if (rss[n] >= 256) printf "%8.1f MiB  %s\n", rss[n] / 1024, n }' \
    "/proc/$pid/smaps" | sort -rn | head -20
grep -E "VmHWM|Threads" "/proc/$pid/status"
wait $pid || true
rm -f "$taps"
