# The Debian package (cpack -G DEB in the build directory): the three programs,
# their manual pages, bash completions, copyright and changelog under /usr,
# depending on the libraries the programs are linked with, as dpkg-shlibdeps
# finds them (libncursesw6, libtinfo6 and the C and C++ runtime), and
# recommending bash-completion, which loads the completions.
set(READFIL5_MAINTAINER "readfil5 maintainers <maintainers@readfil5.invalid>")

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE: every line indented by one blank, an empty line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " READFIL5_LICENSE_TEXT " ${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/doc/changelog COPYONLY)
readfil5_gzip(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A stripping install (cpack, cmake --install --strip) also drops the
# compiler's notes in .comment, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program readfil5 readfil5-csv readfil5-dir)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_PACKAGE_NAME readfil5)
set(CPACK_PACKAGE_VENDOR "readfil5")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's tools want them.
set(CPACK_PACKAGE_DESCRIPTION
    "readfil5 sorts a directory list, a file of fixed 96-byte records, by its
key field on a colour text screen of 80 by 25 characters. It keeps a backup,
sorts through four work files and the system's sort filter, guards the
rewrite in place against cut-offs, and writes a boxed, numbered two-column
listing of the keys to a code page 437 text file.
readfil5-csv turns such lists into CSV and back, byte for byte.
readfil5-dir shows that listing as UTF-8 text, lets the user edit it, and
makes print-ready PDF pages of it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${READFIL5_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# bash loads the installed completions only through bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# readfil5-dir's PDF is set in DejaVu Sans Mono, found at run time, and its
# editor is the sensible one where the user names none; its print
# command hands the PDF to CUPS's lp where there is one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, sensible-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, less")
include(CPack)

if(BUILD_TESTING)
  # Installing into a scratch prefix, and the package's contents and
  # dependencies; both run the installed programs. Then lintian's verdict on
  # the package: no error and no warning (skipped where lintian is missing).
  # The programs' hardening is checked where it is built: an optimized
  # configuration, not the sanitizer build.
  set(hardened "$<AND:$<BOOL:${READFIL5_HARDENED}>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>")
  foreach(mode prefix package lintian)
    add_test(NAME install.${mode}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install.sh ${mode} ${CMAKE_BINARY_DIR}
                     ${PROJECT_VERSION})
    set_tests_properties(install.${mode} PROPERTIES
                         ENVIRONMENT "CMAKE=${CMAKE_COMMAND};CPACK=${CMAKE_CPACK_COMMAND};HARDENED=${hardened}"
                         SKIP_RETURN_CODE 77 LABELS whole)
  endforeach()
endif()
