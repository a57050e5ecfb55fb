# Run by CPack on what it is about to package (CPACK_PRE_BUILD_SCRIPTS): the game goes in stripped, as
# Debian strips it, and its debug information goes into mumbo.debug beside the package. The two share
# the build id, by which gdb finds the debug file when it is put in /usr/lib/debug/.build-id/.
file(GLOB_RECURSE games "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_MUMBO_BINDIR}/mumbo")
if(NOT games)
  message(FATAL_ERROR "no game to strip in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
list(GET games 0 game)
set(debug "${CPACK_PACKAGE_DIRECTORY}/mumbo.debug")
execute_process(COMMAND ${CPACK_MUMBO_OBJCOPY} --only-keep-debug --compress-debug-sections ${game} ${debug}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CPACK_MUMBO_OBJCOPY} --strip-debug --strip-unneeded --remove-section=.comment
                        --remove-section=.note --add-gnu-debuglink=${debug} ${game}
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "debug information of the game: ${debug}")
