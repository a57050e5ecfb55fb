# Read by CPack as it starts (CPACK_PROJECT_CONFIG_FILE): the files in the package are dated as
# dpkg-buildpackage dates them, from SOURCE_DATE_EPOCH, by default the time of the version's entry in
# debian/changelog. So the same source packs into the same bytes on any day.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND dpkg-parsechangelog -l ${CPACK_MUMBO_CHANGELOG} -S Timestamp
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
