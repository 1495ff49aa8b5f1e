# What `cmake --install` puts where, and the packages CPack makes of it (scripts/package):
# a Debian package of the native program, a zip of the two Windows programs.
include(GNUInstallDirs)

set(LINTARK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(LINTARK_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lintark)
# The manual beside the README, in a folder doc/ as in the source, so the README's links hold.
set(LINTARK_MANUAL
  ${PROJECT_SOURCE_DIR}/doc/architecture.md
  ${PROJECT_SOURCE_DIR}/doc/building.md
  ${PROJECT_SOURCE_DIR}/doc/picture.md
  ${PROJECT_SOURCE_DIR}/doc/usage.md
  ${PROJECT_SOURCE_DIR}/doc/version-control.md)

if(WIN32)
  # One folder: both programs side by side (typed as "lintark" at a prompt, the console
  # program is found only in the folder of the other), the Subversion wrapper beside them,
  # README, manual and license.
  install(TARGETS lintark lintark_console RUNTIME DESTINATION .)
  install(PROGRAMS ${LINTARK_PACKAGING_DIR}/lintark-svn-diff.cmd DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  install(FILES ${LINTARK_MANUAL} DESTINATION doc)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME lintark-${PROJECT_VERSION}-win32)
else()
  # The man page carries the project's version, and names its files below the prefix it is
  # installed under (cmake --install --prefix, or the package's /usr).
  configure_file(${LINTARK_PACKAGING_DIR}/lintark.1 ${PROJECT_BINARY_DIR}/lintark.1.in @ONLY)
  install(CODE "
    file(READ \"${PROJECT_BINARY_DIR}/lintark.1.in\" page)
    string(REPLACE \"%PREFIX%\" \"\${CMAKE_INSTALL_PREFIX}\" page \"\${page}\")
    file(WRITE \"${PROJECT_BINARY_DIR}/lintark.1\" \"\${page}\")")
  install(TARGETS lintark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS ${LINTARK_PACKAGING_DIR}/lintark-svn-diff DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS ${LINTARK_PACKAGING_DIR}/lintark-review ${LINTARK_PACKAGING_DIR}/lintark-resolve
          ${LINTARK_PACKAGING_DIR}/lintark-mergetool DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/lintark.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${LINTARK_DOC_DIR})
  install(FILES ${LINTARK_MANUAL} DESTINATION ${LINTARK_DOC_DIR}/doc)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${LINTARK_DOC_DIR}
          RENAME copyright)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "git, mercurial, subversion")
  set(CPACK_STRIP_FILES ON)
endif()

set(CPACK_PACKAGE_NAME lintark)
set(CPACK_PACKAGE_VENDOR "the Lintark developers")
set(CPACK_PACKAGE_CONTACT "the Lintark developers <lintark@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compares binary form files (.dfm) as text, and converts them to text and back")
set(CPACK_PACKAGE_DESCRIPTION
    "Lintark converts binary form files of a visual form designer into their exact text form and starts a comparison tool on two of them; it is also a text converter and diff command for git, Mercurial and Subversion.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# Only what the install rules above name: no test program or library.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
