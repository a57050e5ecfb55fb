#!/usr/bin/env bash
# The game in a browser.
#   tools/web.sh [--host ADDR] [--port N] [--cert PEM --key PEM]
#                                           installs what is missing, builds the page into build-web/page
#                                           and serves it (default http://127.0.0.1:8080/; HTTPS with a
#                                           certificate)
#   tools/web.sh build DIR                  only builds: the finished page (index.html and what it loads)
#                                           goes into DIR, for any static server that sends the headers
#                                           the README names
# The toolchain and libraries are made once by tools/web/bootstrap.sh and kept in ~/.cache/mumbo-web
# (MUMBO_WEB_CACHE). MUMBO_WEB_JOBS sets the parallel jobs.
# A phone on the same network: see the README (the page runs only over HTTPS or from localhost).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs="${MUMBO_WEB_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}"
export MUMBO_WEB_JOBS=$jobs

usage() {
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

host=127.0.0.1
port=8080
tls=()
out=""
if [ "${1:-}" = build ]; then
  [ $# -eq 2 ] || usage
  out=$2
else
  while [ $# -gt 0 ]; do
    case $1 in
      --host) host=${2:?}; shift 2 ;;
      --port) port=${2:?}; shift 2 ;;
      --cert | --key) tls+=("$1" "${2:?}"); shift 2 ;;
      *) usage ;;
    esac
  done
fi

mkdir -p build-web
tools/deps.sh >&2
env_file=$(tools/web/bootstrap.sh)
# shellcheck disable=SC1090
source "$env_file"

# The icons are drawn by the game's own icon tool, built for this machine (in MUMBO_WEB_HOST_BUILD, a
# configured native build such as tools/test.sh's, when one is named).
echo "web: drawing the icons" >&2
host=${MUMBO_WEB_HOST_BUILD:-build-web/host}
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DMUMBO_TESTS=OFF -DMUMBO_BENCH=OFF -DMUMBO_LTO=OFF \
    >build-web/host.log 2>&1 || { cat build-web/host.log >&2; exit 1; }
fi
cmake --build "$host" --target mumbo_icon -j "$jobs" >>build-web/host.log 2>&1 ||
  { tail -n 30 build-web/host.log >&2; exit 1; }

echo "web: building the game for WebAssembly" >&2
emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=Release -DMUMBO_TESTS=OFF -DMUMBO_BENCH=OFF \
  -DMUMBO_LTO=OFF >build-web/wasm.log 2>&1 || { cat build-web/wasm.log >&2; exit 1; }
cmake --build build-web/wasm --target mumbo -j "$jobs" >>build-web/wasm.log 2>&1 ||
  { grep -E 'error|Error' build-web/wasm.log | head -n 30 >&2; echo "web: the build failed; see build-web/wasm.log" >&2; exit 1; }

page=${out:-build-web/page}
python3 tools/web/assemble.py --web web --wasm build-web/wasm --icon-tool "$host/mumbo_icon" \
  --assets assets --out "$page"
echo "web: the page is in $page" >&2
[ -n "$out" ] && exit 0

echo "web: Ctrl-C stops the server" >&2
exec python3 tools/web/serve.py "$page" --host "$host" --port "$port" "${tls[@]}"
