# Installing: `make install` (PREFIX, DESTDIR) and the Debian package of `make package`.
# The program finds its data relative to its own executable (../share/kalvero), so an
# installed copy runs from any directory.
include(GNUInstallDirs)

install(TARGETS kalvero RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kalvero_window LIBRARY DESTINATION ${KALVERO_WINDOW_MODULE_INSTALL_DIR})
install(FILES ${KALVERO_DATA_DIR}/kvz.pic DESTINATION ${CMAKE_INSTALL_DATADIR}/kalvero)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kalvero.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KALVERO_DATA_DIR}/kalvero.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${KALVERO_DATA_DIR}/kalvero.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual page and changelog compressed as Debian wants them (gzip -9n: no name, no time).
set(KALVERO_MAN_GZ ${KALVERO_DATA_DIR}/kalvero.1.gz)
set(KALVERO_CHANGELOG_GZ ${KALVERO_DATA_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${KALVERO_MAN_GZ}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/kalvero.1 > ${KALVERO_MAN_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/kalvero.1
  COMMENT "Compressing the manual page")
add_custom_command(
  OUTPUT ${KALVERO_CHANGELOG_GZ}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${KALVERO_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(install_docs ALL DEPENDS ${KALVERO_MAN_GZ} ${KALVERO_CHANGELOG_GZ})
install(FILES ${KALVERO_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${KALVERO_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME changelog.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KALVERO developers")
set(CPACK_PACKAGE_CONTACT "The KALVERO developers <kalvero@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Smith-chart impedance-matching calculator and optimizer")
set(CPACK_PACKAGE_DESCRIPTION
    "A keyboard-driven Smith-chart calculator for radio-frequency matching\n"
    "networks. Describe a ladder of up to eight elements between a load and the\n"
    "generator, watch each element's locus on the chart, tune values live from\n"
    "the keyboard, sweep frequency, run Monte Carlo tolerance analysis, auto-tune\n"
    "towards a target point, compute with complex numbers, save and load\n"
    "networks and print the screen.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
