# Installing and packaging: the two programs, zephread and zephread-update, into bin
# (stripped: `make install` installs with --strip, CPack strips the package's files), their
# manual pages (compressed, as Debian keeps them) into share/man/man1; `make deb` turns the
# same install into a Debian package with CPack, its library dependencies found by
# dpkg-shlibdeps.
include(GNUInstallDirs)

foreach(program zephread zephread-update)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(manual_pages "")
foreach(page zephread.1 zephread-update.1)
  set(compressed ${CMAKE_BINARY_DIR}/docs/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/docs/${page} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}
    VERBATIM)
  list(APPEND manual_pages ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephyrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zephyrin developers <zephyrin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline mail reader for bulletin board systems")
set(CPACK_PACKAGE_DESCRIPTION
    "zephread reads BBS mail packets offline in a terminal: import, read, search, save and
pack; zephread-update converts a version 1.0 message base.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The reader runs the Info-ZIP archivers on packets when PKZIP/PKUNZIP are not there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unzip, zip")
set(CPACK_STRIP_FILES ON)
include(CPack)
