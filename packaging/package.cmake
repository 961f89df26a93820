# The Debian package (cpack -G DEB in the build directory): the two programs
# and their manual pages under /usr, depending on the libraries the programs
# are linked with, as dpkg-shlibdeps finds them (libncursesw6, libtinfo6 and
# the C and C++ runtime).
set(CPACK_PACKAGE_NAME readfil5)
set(CPACK_PACKAGE_VENDOR "readfil5")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "readfil5 sorts a directory list, a file of fixed 96-byte records, by its key field on a \
colour text screen, keeping a backup, and writes a boxed two-column listing of it. \
readfil5-csv turns such lists into CSV and back.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "readfil5 maintainers <maintainers@readfil5.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(BUILD_TESTING)
  # Installing into a scratch prefix, and the package's contents and
  # dependencies; both run the installed programs.
  foreach(mode prefix package)
    add_test(NAME install.${mode}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install.sh ${mode} ${CMAKE_BINARY_DIR}
                     ${PROJECT_VERSION})
    set_tests_properties(install.${mode} PROPERTIES
                         ENVIRONMENT "CMAKE=${CMAKE_COMMAND};CPACK=${CMAKE_CPACK_COMMAND}")
  endforeach()
endif()
