# Sourced by bootstrap.sh: the game's libraries from their Debian source packages, built static for
# WebAssembly into one prefix (include/, lib/) under the cache. No patches of ours: every option that leaves a
# part out is a switch of the library's own build.

# cmake for emscripten, static, every object compiled with the web build's flags.
em_cmake() {
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$lib_work/prefix" \
    -DCMAKE_PREFIX_PATH="$lib_work/prefix" -DCMAKE_FIND_ROOT_PATH="$lib_work/prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-O2 $web_cflags" -DCMAKE_CXX_FLAGS="-O2 $web_cflags $web_cxxflags" "$@"
}

# Builds the CMake project of one library and installs it into the prefix; its logs stay in the work folder.
build_cmake_library() {
  local name=$1 src=$2
  shift 2
  note "building $name for WebAssembly"
  local build="$lib_work/build-$name"
  em_cmake "$src" "$build" "$@" >"$lib_work/$name-configure.log" 2>&1 ||
    fail "$name: cmake for WebAssembly failed; see $lib_work/$name-configure.log"
  cmake --build "$build" -j "$jobs" >"$lib_work/$name-build.log" 2>&1 ||
    fail "$name: the WebAssembly build failed; see $lib_work/$name-build.log"
  cmake --install "$build" >"$lib_work/$name-install.log" 2>&1 || fail "$name: install failed"
}

# SQLite's single-file form is made from its source tree with tclsh, then compiled on its own.
build_sqlite() {
  local src=$1
  note "building sqlite3 for WebAssembly"
  local build="$lib_work/build-sqlite3"
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --disable-tcl --disable-readline && make sqlite3.c) \
    >"$lib_work/sqlite3-amalgamation.log" 2>&1 ||
    fail "sqlite3: making sqlite3.c failed (it needs tclsh); see $lib_work/sqlite3-amalgamation.log"
  # shellcheck disable=SC2086
  (cd "$build" && emcc -O2 $web_cflags -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
    -c sqlite3.c -o sqlite3.o && emar rcs libsqlite3.a sqlite3.o) >"$lib_work/sqlite3-build.log" 2>&1 ||
    fail "sqlite3: the WebAssembly build failed; see $lib_work/sqlite3-build.log"
  install -m 644 "$build/sqlite3.h" "$build/sqlite3ext.h" "$lib_work/prefix/include/"
  install -m 644 "$build/libsqlite3.a" "$lib_work/prefix/lib/"
}

install_json() {
  local src=$1
  mkdir -p "$lib_work/prefix/include/nlohmann"
  cp "$src/single_include/nlohmann/json.hpp" "$src/single_include/nlohmann/json_fwd.hpp" \
    "$lib_work/prefix/include/nlohmann/"
}

# Prints the finished prefix.
libraries() {
  local names=(libsdl2 freetype libsdl2-ttf libsdl2-mixer box2d sqlite3 nlohmann-json3)
  local -A tree
  local name pins=""
  for name in "${names[@]}"; do
    tree[$name]=$(fetch_library "$name")
    pins+=" $(cat "${tree[$name]}/../version")"
  done
  local dest
  dest="$cache/libs-$(key_of "$MUMBO_WEB_TOOLCHAIN" "$pins" "$(script_hash "$here/libraries.sh")" \
    "$web_cflags $web_cxxflags")"
  if [ -f "$dest/.complete" ]; then
    echo "$dest"
    return 0
  fi
  lib_work=$(mktemp -d "$cache/tmp/libs.XXXXXX")
  mkdir -p "$lib_work/prefix/include" "$lib_work/prefix/lib"
  build_cmake_library SDL2 "${tree[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=ON -DSDL_ATOMIC=ON
  build_cmake_library freetype "${tree[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build_cmake_library SDL2_ttf "${tree[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
  build_cmake_library SDL2_mixer "${tree[libsdl2-mixer]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_WAVE=OFF
  build_cmake_library box2d "${tree[box2d]}" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
  build_sqlite "${tree[sqlite3]}"
  install_json "${tree[nlohmann-json3]}"
  echo "$pins" >"$lib_work/prefix/versions"
  rm -rf "$lib_work"/build-*
  mkdir -p "$lib_work/prefix/logs"
  mv "$lib_work"/*.log "$lib_work/prefix/logs/"
  settle "$lib_work/prefix" "$dest"
  rm -rf "$lib_work"
}
