# readfil5_gzip(TARGET FILE): FILE.gz beside FILE, compressed as Debian wants
# its manual pages and changelogs: gzip -9n, which leaves the file's name and
# time out of the header, so the same text always gives the same bytes. TARGET
# makes it anew with every build in which FILE changed.
find_program(GZIP gzip REQUIRED)
function(readfil5_gzip target file)
  add_custom_command(OUTPUT ${file}.gz
                     COMMAND ${GZIP} -9nkf ${file}
                     DEPENDS ${file}
                     COMMENT "Compressing ${file}"
                     VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()
