# The web build: the same sources compiled to WebAssembly with emscripten, over the libraries that
# tools/web/bootstrap.sh builds from Debian's sources into MUMBO_WEB_PREFIX. Included by CMakeLists.txt
# when the compiler is emscripten's.
set(MUMBO_WEB_PREFIX "$ENV{MUMBO_WEB_PREFIX}" CACHE PATH "The libraries built for the web (tools/web/bootstrap.sh)")
if(NOT EXISTS "${MUMBO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in \"${MUMBO_WEB_PREFIX}\": build with tools/web.sh, or set MUMBO_WEB_PREFIX")
endif()

# Every object is built for threads and with WebAssembly's own exceptions, as the libraries were.
set(MUMBO_WEB_FLAGS -pthread -fwasm-exceptions)
add_compile_options(${MUMBO_WEB_FLAGS} -Wno-dollar-in-identifier-extension)  # EM_ASM's $0, $1
add_link_options(${MUMBO_WEB_FLAGS})
set(MUMBO_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu faces are (fonts-dejavu-core)")
# The page ships the two text faces in its data (fonts/), beside the assets.
add_compile_definitions(MUMBO_FONT_DIR="/fonts")

# The libraries as the desktop build names them.
function(mumbo_web_library target file)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${MUMBO_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${MUMBO_WEB_PREFIX}/include" INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
mumbo_web_library(box2d::box2d libbox2d.a)
mumbo_web_library(SQLite::SQLite3 libsqlite3.a)
mumbo_web_library(mumbo_web_freetype libfreetype.a)
mumbo_web_library(mumbo_web_sdl2 libSDL2.a)
mumbo_web_library(mumbo_web_sdl2_ttf libSDL2_ttf.a mumbo_web_freetype mumbo_web_sdl2)
mumbo_web_library(mumbo_web_sdl2_mixer libSDL2_mixer.a mumbo_web_sdl2)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MUMBO_WEB_PREFIX}/include")
add_library(Threads::Threads INTERFACE IMPORTED)
set(SDL2_INCLUDE_DIRS "${MUMBO_WEB_PREFIX}/include/SDL2")
set(SDL2_MEDIA_INCLUDE_DIRS "${MUMBO_WEB_PREFIX}/include/SDL2" "${MUMBO_WEB_PREFIX}/include/freetype2")

# The page's program: one frame a browser frame, the data folder in the browser's storage, the assets and
# fonts in the page's data file.
function(mumbo_web_page target)
  target_link_libraries(${target} PRIVATE mumbo_web_sdl2_ttf mumbo_web_sdl2_mixer)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sSTACK_SIZE=1MB -sDEFAULT_PTHREAD_STACK_SIZE=256KB
    -sPTHREAD_POOL_SIZE=10 -sENVIRONMENT=web,worker -sFORCE_FILESYSTEM=1 -lidbfs.js -Wno-pthreads-mem-growth
    "-sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain,ccall,createContext,addRunDependency,removeRunDependency,UTF8ToString"
    "-sEXPORTED_FUNCTIONS=_main,_mumbo_page_hidden,_mumbo_frame_figures,_mumbo_dump_state"
    "--post-js=${CMAKE_SOURCE_DIR}/web/post.js" "--js-library=${CMAKE_SOURCE_DIR}/web/library.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${MUMBO_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "--preload-file=${MUMBO_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
endfunction()
