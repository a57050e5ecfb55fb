# What is installed, and how it is packaged.
#
# debian/ is the one place for what a package says of itself: debian/control for the description, the
# maintainer, the homepage, the section and the run-time dependencies, debian/changelog for the version's
# date, debian/copyright for the licences. `dpkg-buildpackage` reads them as they are; the CPack package,
# the software centre's page and the man page take their values from them here.

set(MUMBO_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/debian)

# The value of FIELD in debian/control (its first paragraph that has it), continuation lines joined with
# a newline each and without their leading space.
function(mumbo_control_field field out)
  file(READ ${MUMBO_DEBIAN_DIR}/control control)
  string(REGEX MATCH "(^|\n)${field}:[^\n]*(\n[ \t][^\n]*)*" found "${control}")
  if(NOT found)
    message(FATAL_ERROR "debian/control has no ${field} field")
  endif()
  string(REGEX REPLACE "^\n?${field}:[ \t]*" "" found "${found}")
  string(REGEX REPLACE "\n[ \t]" "\n" found "${found}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

mumbo_control_field(Maintainer MUMBO_CONTROL_MAINTAINER)
mumbo_control_field(Homepage MUMBO_CONTROL_HOMEPAGE)
mumbo_control_field(Section MUMBO_SECTION)
mumbo_control_field(Description MUMBO_CONTROL_DESCRIPTION)
mumbo_control_field(Depends MUMBO_CONTROL_DEPENDS)

set(MUMBO_MAINTAINER "${MUMBO_CONTROL_MAINTAINER}" CACHE STRING
    "The package's maintainer, \"Name <address>\" (default: debian/control's)")
set(MUMBO_HOMEPAGE "${MUMBO_CONTROL_HOMEPAGE}" CACHE STRING
    "The game's homepage, for the package and the software centre (default: debian/control's)")
set(MUMBO_SCREENSHOT_URL "${MUMBO_HOMEPAGE}/screenshots" CACHE STRING
    "Where the screenshots the package ships are published (the software centre fetches them from there)")
# Debian keeps games in /usr/games; distributions without that folder set "bin". One level under the
# prefix either way: the game finds its assets in share/mumbo beside the folder it is in.
if(MUMBO_SECTION STREQUAL "games")
  set(MUMBO_DEFAULT_BINDIR games)
else()
  set(MUMBO_DEFAULT_BINDIR bin)
endif()
set(MUMBO_INSTALL_BINDIR ${MUMBO_DEFAULT_BINDIR} CACHE STRING
    "Folder of the game under the prefix (games for the package's section \"games\", else bin)")

# The version is the project's; its release date is that of its entry in debian/changelog, which must
# exist: a new version is released with a changelog entry.
file(STRINGS ${MUMBO_DEBIAN_DIR}/changelog MUMBO_CHANGELOG_TOP LIMIT_COUNT 1)
string(REGEX MATCH "^mumbo \\(([^)]*)\\)" _ "${MUMBO_CHANGELOG_TOP}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's newest entry is version \"${CMAKE_MATCH_1}\", the project's is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} (dch -v ${PROJECT_VERSION})")
endif()
file(STRINGS ${MUMBO_DEBIAN_DIR}/changelog MUMBO_CHANGELOG_DATE REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) " _ "${MUMBO_CHANGELOG_DATE}")
set(day "0${CMAKE_MATCH_1}")
set(year "${CMAKE_MATCH_3}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
if(NOT year OR month LESS 0)
  message(FATAL_ERROR "debian/changelog's newest entry has no date (\"${MUMBO_CHANGELOG_DATE}\")")
endif()
math(EXPR month "${month} + 101")  # two digits after the leading 1
string(SUBSTRING "${month}" 1 2 month)
string(REGEX REPLACE "^0(..)$" "\\1" day "${day}")
set(MUMBO_RELEASE_DATE "${year}-${month}-${day}")

include(GNUInstallDirs)
install(TARGETS mumbo RUNTIME DESTINATION ${MUMBO_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mumbo)

# Desktops and software centres know the game by its package identifier. The window's class on X11 is
# "mumbo", the entry's StartupWMClass; on Wayland its app id is the entry's name (WindowFrontend.cpp).
install(FILES dist/mumbo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${MUMBO_PACKAGE_ID}.desktop)
configure_file(dist/mumbo.metainfo.xml.in ${CMAKE_BINARY_DIR}/${MUMBO_PACKAGE_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${MUMBO_PACKAGE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page and the changelog are installed compressed, as Debian wants them, by `gzip -n`: no name
# and no time in the file, so the same text makes the same bytes.
find_program(MUMBO_GZIP gzip REQUIRED)
function(mumbo_gzip input output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${MUMBO_GZIP} -9 -n -c ${input} > ${output}
    DEPENDS ${input} VERBATIM)
endfunction()
configure_file(dist/mumbo.6.in ${CMAKE_BINARY_DIR}/mumbo.6 @ONLY)
mumbo_gzip(${CMAKE_BINARY_DIR}/mumbo.6 ${CMAKE_BINARY_DIR}/mumbo.6.gz)
mumbo_gzip(${MUMBO_DEBIAN_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(mumbo_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/mumbo.6.gz ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/mumbo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian reports and is so on purpose, each with its reason.
install(FILES debian/mumbo.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME mumbo)

# The icon is the game's first ball, drawn from its recipe at build time in the sizes desktops ask for.
add_executable(mumbo_icon tools/make_icon.cpp)
target_link_libraries(mumbo_icon PRIVATE mumbo_platform PkgConfig::SDL2 PkgConfig::SDL2_MEDIA)
set(MUMBO_ICON_SIZES 32 48 64 128 256)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/256x256/apps/mumbo.png
  COMMAND mumbo_icon ${CMAKE_SOURCE_DIR}/assets/sprites/ball_00.json ${CMAKE_BINARY_DIR}/icons ${MUMBO_ICON_SIZES}
  DEPENDS mumbo_icon ${CMAKE_SOURCE_DIR}/assets/sprites/ball_00.json VERBATIM)
add_custom_target(mumbo_icons ALL DEPENDS ${CMAKE_BINARY_DIR}/icons/256x256/apps/mumbo.png)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The software centre's screenshot, played by the game itself: a few seconds of level 0, headless, from a
# fresh data folder. Installed with the docs; MUMBO_SCREENSHOT_URL is where it is to be published.
# Taking a picture is no test, so the sanitizer build's leak report stays out of it.
file(GLOB_RECURSE MUMBO_ASSET_FILES CONFIGURE_DEPENDS assets/*.json)
set(MUMBO_SCREENSHOT ${CMAKE_BINARY_DIR}/screenshots/shaft.png)
add_custom_command(OUTPUT ${MUMBO_SCREENSHOT}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/screenshots/data
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:mumbo> --headless --scene 2_Game --seed 3 --frames 500 --data-dir ${CMAKE_BINARY_DIR}/screenshots/data
    --input ${CMAKE_SOURCE_DIR}/dist/screenshot-taps.txt --screenshot ${MUMBO_SCREENSHOT}
  DEPENDS mumbo ${CMAKE_SOURCE_DIR}/dist/screenshot-taps.txt ${MUMBO_ASSET_FILES} VERBATIM)
add_custom_target(mumbo_screenshot ALL DEPENDS ${MUMBO_SCREENSHOT})
install(FILES ${MUMBO_SCREENSHOT} DESTINATION ${CMAKE_INSTALL_DOCDIR}/screenshots)

# `cpack -G DEB` from a Release build, for a quick local package; `dpkg-buildpackage` makes the same one
# from debian/. The dependencies are the Debian libraries the game links (found by dpkg-shlibdeps) and
# those it opens on first use, as debian/control names them. The binary goes in stripped; its debug
# information stays beside the package (cmake/SplitDebugInfo.cmake). dpkg-buildpackage makes a
# mumbo-dbgsym package of it instead.
string(REPLACE "," ";" depends "${MUMBO_CONTROL_DEPENDS}")
set(MUMBO_DEPENDS "")
foreach(dependency IN LISTS depends)
  string(STRIP "${dependency}" dependency)
  if(dependency AND NOT dependency MATCHES "^\\$\\{")  # ${shlibs:Depends} and the like are debhelper's
    list(APPEND MUMBO_DEPENDS "${dependency}")
  endif()
endforeach()
list(JOIN MUMBO_DEPENDS ", " MUMBO_DEPENDS)
# The summary, then the extended description, whose "." lines CPack keeps as the blank lines they are.
string(FIND "${MUMBO_CONTROL_DESCRIPTION}" "\n" newline)
string(SUBSTRING "${MUMBO_CONTROL_DESCRIPTION}" 0 ${newline} CPACK_PACKAGE_DESCRIPTION_SUMMARY)
math(EXPR newline "${newline} + 1")
string(SUBSTRING "${MUMBO_CONTROL_DESCRIPTION}" ${newline} -1 CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGE_NAME mumbo)
set(CPACK_PACKAGE_CONTACT "${MUMBO_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${MUMBO_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_SECTION ${MUMBO_SECTION})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MUMBO_HOMEPAGE}")
set(CPACK_MUMBO_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_MUMBO_BINDIR ${MUMBO_INSTALL_BINDIR})
set(CPACK_MUMBO_CHANGELOG ${MUMBO_DEBIAN_DIR}/changelog)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageDate.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/SplitDebugInfo.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
