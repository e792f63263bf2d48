# The Debian package: `cpack -G DEB` in the build folder makes
# kestrel_<version>_<arch>.deb from the install rules, with /usr as prefix.
# Library dependencies are worked out by dpkg-shlibdeps; the binaries are
# stripped. The copyright and changelog that Debian asks for go to
# share/doc/kestrel with every install.
set(KESTREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kestrel)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${KESTREL_DOC_DIR})
set(KESTREL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${KESTREL_CHANGELOG_GZ}
  COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${KESTREL_CHANGELOG_GZ}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
add_custom_target(kestrel_changelog ALL DEPENDS ${KESTREL_CHANGELOG_GZ})
install(FILES ${KESTREL_CHANGELOG_GZ} DESTINATION ${KESTREL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "The Kestrel developers")
set(CPACK_PACKAGE_CONTACT "The Kestrel developers <kestrel-rom@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "corrupt a ROM file in a controlled and reversible way")
# The long description, below the summary line: CPack indents each line by
# one blank and marks the empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrel changes bytes of a binary file, a ROM, inside an address range and
writes the result over the file. It keeps the original in memory: every run
starts again from it, and closing the window puts the original bytes back.

Runs search and replace one- or two-byte values or overwrite the range with
a pattern. Every replacement is listed, a checked row is protected from the
next run, and a small hex editor shows and edits the bytes around it.
kestrel-batch runs the same corruption from the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrel-rom.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fonts stand in for the classic ones best with Liberation's
# metric-compatible faces; DejaVu, which Qt's font set-up pulls in, also serves.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
