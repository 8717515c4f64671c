# The Debian package: `cpack -G DEB` in the build folder makes
# kestrin_<version>_amd64.deb from the install rules, with the libraries'
# packages found by dpkg-shlibdeps and the fonts and translations the program
# uses at run time.

set(KESTRIN_PACKAGE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/kestrin")
set(KESTRIN_PACKAGE_STAGE "${CMAKE_CURRENT_BINARY_DIR}/package")

# Debian wants the changelog and the manual page compressed without a time
# stamp, so that the same sources give the same package.
# Ninja makes the folder of an output itself; Makefiles do not.
function(kestrin_gzip_file source target)
  cmake_path(GET target PARENT_PATH folder)
  add_custom_command(OUTPUT "${target}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND gzip -9nc "${source}" > "${target}"
    DEPENDS "${source}" VERBATIM)
endfunction()
kestrin_gzip_file("${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog"
                  "${KESTRIN_PACKAGE_STAGE}/changelog.gz")
kestrin_gzip_file("${CMAKE_CURRENT_SOURCE_DIR}/data/kestrin.1"
                  "${KESTRIN_PACKAGE_STAGE}/kestrin.1.gz")
add_custom_target(kestrin_package_files ALL
  DEPENDS "${KESTRIN_PACKAGE_STAGE}/changelog.gz" "${KESTRIN_PACKAGE_STAGE}/kestrin.1.gz")

install(FILES "${KESTRIN_PACKAGE_STAGE}/kestrin.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES data/debian/copyright "${KESTRIN_PACKAGE_STAGE}/changelog.gz"
        DESTINATION "${KESTRIN_PACKAGE_DOC_DIR}")

set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "Kestrin developers")
set(CPACK_PACKAGE_CONTACT "Kestrin developers <kestrin@kestrin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "estimates, delivery slips and invoices for a Japanese business")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrin writes and prints the paperwork of a small Japanese business:\n"
    "estimates, delivery slips, invoice detail slips and the total invoice,\n"
    "on plain B5 or A4 paper or filled into pre-printed HISAGO forms.\n"
    "All texts are kept in code page 932 (Shift-JIS).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${KESTRIN_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-mincho, fonts-ipafont-gothic, qt6-translations-l10n")
# Folders such as /usr/share/man belong to the system, not to this package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
