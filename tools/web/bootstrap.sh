#!/usr/bin/env bash
# Makes the web build's toolchain and libraries, once, from Debian's archive only:
#   - clang, lld and llvm 22 from apt (bookworm-security), the JavaScript parser from npm (tools/web/npm);
#   - binaryen and emscripten from Debian's source packages (tools/web/pins.txt), built here;
#   - SDL2, FreeType, SDL2_ttf, SDL2_mixer, Box2D, SQLite and nlohmann-json from their source packages,
#     built static for WebAssembly.
# Everything goes to a cache outside the tree (MUMBO_WEB_CACHE, default ~/.cache/mumbo-web), in folders named
# by what they were made of, each built in a temporary folder and moved into place only when complete.
# Prints the path of a file to source for the build's environment (EM_CONFIG, PATH, MUMBO_WEB_PREFIX).
# MUMBO_WEB_JOBS sets the parallel jobs (default: the cores, at most 6).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${MUMBO_WEB_CACHE:-$HOME/.cache/mumbo-web}"
jobs="${MUMBO_WEB_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}"
llvm=22

note() { echo "web bootstrap: $*" >&2; }
warn() { echo "web bootstrap: warning: $*" >&2; }
fail() {
  echo "web bootstrap: error: $*" >&2
  exit 1
}

# A short key for everything a cached folder was made of: pins, scripts and flags.
key_of() { printf '%s\n' "$@" | sha256sum | cut -c1-16; }
script_hash() { cat "$@" | sha256sum | cut -c1-12; }

# Emscripten made for LLVM 21 runs with 22, which it says on every call: the warning is known.
export EMCC_CFLAGS="-Wno-version-check"

mkdir -p "$cache/tmp"
exec 9>"$cache/.lock"
flock 9
rm -rf "${cache:?}/tmp/"*

"$here/../deps.sh" clang-$llvm lld-$llvm llvm-$llvm dpkg-dev tcl python3 cmake make xz-utils >&2 ||
  fail "could not install the build tools (clang-$llvm, lld-$llvm, llvm-$llvm, dpkg-dev, tcl)"
command -v node >/dev/null || fail "node is missing: install Node.js 20 or later"
command -v npm >/dev/null || fail "npm is missing"

# shellcheck source=tools/web/sources.sh
source "$here/sources.sh"
setup_private_apt
refresh_sources

# Moves a finished folder into place (replacing a stale one of the same name) and prints its path.
settle() {
  local work=$1 dest=$2
  touch "$work/.complete"
  rm -rf "$dest"
  mv "$work" "$dest"
  echo "$dest"
}

node_modules() {
  local dest
  dest="$cache/node-$(script_hash "$here/npm/package-lock.json")"
  if [ ! -f "$dest/.complete" ]; then
    note "installing the npm packages of tools/web/npm (no browser is downloaded)"
    local work
    work=$(mktemp -d "$cache/tmp/node.XXXXXX")
    cp "$here/npm/package.json" "$here/npm/package-lock.json" "$work/"
    (cd "$work" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund) \
      >"$work/npm.log" 2>&1 || fail "npm ci in tools/web/npm failed; see $work/npm.log"
    settle "$work" "$dest" >/dev/null
  fi
  echo "$dest"
}

binaryen_flags="-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_EMSCRIPTEN_TOOLS_ONLY=ON \
  -DBUILD_SHARED_LIBS=OFF -DBYN_ENABLE_ASSERTIONS=OFF -DBYN_ENABLE_LTO=OFF -DENABLE_WERROR=OFF"

# Builds binaryen's tools from TREE (once for a version and these flags) and prints their folder.
binaryen() {
  local tree=$1 sha=$2
  local dest
  dest="$cache/binaryen-${sha:0:12}-$(key_of "$binaryen_flags")"
  if [ ! -f "$dest/.complete" ]; then
    note "building binaryen (a few minutes)"
    local work src
    work=$(mktemp -d "$cache/tmp/binaryen.XXXXXX")
    src=$(find "$tree" -maxdepth 2 -name CMakeLists.txt -printf '%h\n' | head -n 1)
    # shellcheck disable=SC2086
    cmake -S "$src" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$work/install" $binaryen_flags \
      >"$work/configure.log" 2>&1 || fail "binaryen: cmake failed; see $work/configure.log"
    cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
      fail "binaryen: the build failed; see $work/build.log"
    cmake --install "$work/build" >"$work/install.log" 2>&1 || fail "binaryen: install failed"
    mv "$work/install/bin" "$work/bin"
    rm -rf "$work/build" "$work/install"
    settle "$work" "$dest" >/dev/null
  fi
  echo "$dest"
}

# A config that reads its folders from the environment, so the toolchain folder can be moved into place.
write_em_config() {
  cat >"$1" <<EOF
import os
LLVM_ROOT = '/usr/lib/llvm-$llvm/bin'
BINARYEN_ROOT = os.environ['MUMBO_WEB_TOOLCHAIN'] + '/binaryen'
NODE_JS = '$(command -v node)'
CACHE = os.environ['MUMBO_WEB_TOOLCHAIN'] + '/cache'
EOF
}

# Builds emscripten's own libraries for the flags the game uses, by compiling a small program with them.
warm_em_cache() {
  local toolchain=$1 probe
  probe=$(mktemp -d "$cache/tmp/probe.XXXXXX")
  cat >"$probe/probe.cpp" <<'EOF'
#include <cstdio>
#include <stdexcept>
#include <thread>
int main() {
  try { throw std::runtime_error("probe"); } catch (const std::exception& e) { std::puts(e.what()); }
  std::thread([] { std::puts("thread"); }).join();
}
EOF
  (
    export MUMBO_WEB_TOOLCHAIN="$toolchain" EM_CONFIG="$toolchain/emscripten.config"
    # shellcheck disable=SC2086
    "$toolchain/emscripten/em++" -std=c++20 -O2 $web_cflags $web_cxxflags "$probe/probe.cpp" -o "$probe/probe.js" \
      $web_ldflags -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -lGL
  ) >"$probe/build.log" 2>&1 || fail "emscripten could not build a test program; see $probe/build.log"
  node "$probe/probe.js" >"$probe/run.log" 2>&1 || fail "the test program did not run; see $probe/run.log"
  grep -q thread "$probe/run.log" || fail "the test program ran wrong; see $probe/run.log"
  rm -rf "$probe"
}

# The flags every object of the web build is compiled and linked with: threads, and WebAssembly's own
# exceptions (which carry setjmp and longjmp too, for FreeType). cmake/Web.cmake uses the same.
web_cflags="-pthread -fwasm-exceptions"
web_cxxflags=""
web_ldflags="-pthread -fwasm-exceptions"

# Tries each toolchain pair of pins.txt; prints the finished toolchain folder.
toolchain() {
  local nodes
  nodes=$(node_modules)
  local pair
  for pair in toolchain-1 toolchain-2; do
    local em_up em_sha by_up by_sha
    read -r _ em_up em_sha < <(pins_of "$pair" | grep '^emscripten ')
    read -r _ by_up by_sha < <(pins_of "$pair" | grep '^binaryen ')
    local dest
    dest="$cache/toolchain-$(key_of "$em_sha" "$by_sha" "llvm-$llvm" "$nodes" \
      "$(script_hash "$here/bootstrap.sh")" "$web_cflags $web_cxxflags $web_ldflags")"
    if [ -f "$dest/.complete" ]; then
      echo "$dest"
      return 0
    fi
    local em_tree by_tree
    if ! em_tree=$(fetch_source emscripten "$em_up" "$em_sha") || ! by_tree=$(fetch_source binaryen "$by_up" "$by_sha"); then
      warn "the toolchain emscripten $em_up with binaryen $by_up is not to be had; trying the next pair"
      continue
    fi
    local work
    work=$(mktemp -d "$cache/tmp/toolchain.XXXXXX")
    local tools
    tools=$(binaryen "$by_tree" "$by_sha")
    ln -s "$tools" "$work/binaryen"
    cp -a "$em_tree" "$work/emscripten"
    # Debian's emscripten is made for its LLVM 21, whose linker lacks --no-stack-first; LLVM 22's linker
    # puts the stack first unless told not to, which emscripten's memory layout does not allow.
    if grep -qx 'no-no-stack-first.patch' "$work/emscripten/debian/patches/series" 2>/dev/null; then
      patch -d "$work/emscripten" -R -p1 <"$work/emscripten/debian/patches/no-no-stack-first.patch" \
        >"$work/unpatch.log" 2>&1 || fail "emscripten: taking back Debian's stack-first change failed"
    fi
    # As Debian's build does: the key-code header (left out of the source package) and the commands.
    (cd "$work/emscripten" && python3 tools/maint/create_dom_pk_codes.py &&
      python3 tools/maint/create_entry_points.py) >"$work/generate.log" 2>&1 ||
      fail "emscripten: generating its header and commands failed; see $work/generate.log"
    ln -s "$nodes/node_modules" "$work/emscripten/node_modules"
    write_em_config "$work/emscripten.config"
    note "building emscripten's system libraries (a few minutes)"
    warm_em_cache "$work"
    echo "$em_up" >"$work/emscripten-version"
    # The cache records where it was made; move it, then check it still works where it lives.
    settle "$work" "$dest" >/dev/null
    warm_em_cache "$dest"
    echo "$dest"
    return 0
  done
  fail "no pinned emscripten toolchain could be fetched (see the warnings above)"
}

toolchain_dir=$(toolchain)
export MUMBO_WEB_TOOLCHAIN="$toolchain_dir" EM_CONFIG="$toolchain_dir/emscripten.config"
export PATH="$toolchain_dir/emscripten:$PATH"

# shellcheck source=tools/web/libraries.sh
source "$here/libraries.sh"
prefix=$(libraries)

env_file="$cache/env-$(key_of "$toolchain_dir" "$prefix")"
cat >"$env_file.new" <<EOF
export MUMBO_WEB_TOOLCHAIN='$toolchain_dir'
export EM_CONFIG='$toolchain_dir/emscripten.config'
export MUMBO_WEB_PREFIX='$prefix'
export EMCC_CFLAGS='$EMCC_CFLAGS'
export MUMBO_WEB_NODE_MODULES='$(node_modules)/node_modules'
export PATH='$toolchain_dir/emscripten':"\$PATH"
EOF
mv "$env_file.new" "$env_file"
echo "$env_file"
