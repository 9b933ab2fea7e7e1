# What `cmake --install` puts in place and how CPack packs it for Debian.
# The publisher's values come from cmake/publisher.cmake, the version from
# the project; nothing here names a path of the build.
include(GNUInstallDirs)

# The date of this release as the metadata, the manual pages and the Debian
# changelog show it; SOURCE_DATE_EPOCH fixes it for a reproducible build.
string(TIMESTAMP CALVANE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP CALVANE_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(_calvane_data ${CMAKE_CURRENT_BINARY_DIR}/data)
set(_calvane_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/calvane)

# Compressed as Debian wants them (gzip -9n: no name, no time stamp); man
# reads them that way wherever they are installed.
function(_calvane_gzip_install input destination)
  get_filename_component(name ${input} NAME)
  add_custom_command(OUTPUT ${input}.gz
                     COMMAND gzip -9nc ${input} > ${input}.gz
                     DEPENDS ${input} VERBATIM)
  add_custom_target(calvane_gzip_${name} ALL DEPENDS ${input}.gz)
  install(FILES ${input}.gz DESTINATION ${destination})
endfunction()

install(TARGETS calvane-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(CALVANE_BUILD_RENDER)
  # Run by calvane-convert for pictures, found from its own place.
  install(TARGETS calvane-render-pages
          RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/calvane)
endif()
install(FILES data/completion/calvane-convert
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
set(_calvane_pages calvane-convert)

if(CALVANE_BUILD_UI)
  install(TARGETS calvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND _calvane_pages calvane)
  configure_file(data/calvane.desktop.in
                 ${_calvane_data}/${CALVANE_APP_ID}.desktop @ONLY)
  install(FILES ${_calvane_data}/${CALVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  configure_file(data/calvane.metainfo.xml.in
                 ${_calvane_data}/${CALVANE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${_calvane_data}/${CALVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  set(_calvane_icons ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
  install(FILES data/icons/calvane.svg
          DESTINATION ${_calvane_icons}/scalable/apps
          RENAME ${CALVANE_APP_ID}.svg)
  foreach(size 48 128 256)
    install(FILES data/icons/calvane-${size}.png
            DESTINATION ${_calvane_icons}/${size}x${size}/apps
            RENAME ${CALVANE_APP_ID}.png)
  endforeach()
endif()

foreach(page ${_calvane_pages})
  configure_file(data/man/${page}.1.in ${_calvane_data}/man/${page}.1 @ONLY)
  _calvane_gzip_install(${_calvane_data}/man/${page}.1
                        ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES data/debian/copyright DESTINATION ${_calvane_docdir})
configure_file(data/debian/changelog.in ${_calvane_data}/changelog @ONLY)
_calvane_gzip_install(${_calvane_data}/changelog ${_calvane_docdir})

# cpack -G DEB: calvane_<version>_<arch>.deb, its dependencies worked out
# from the binaries (dpkg-shlibdeps) plus the font the pages need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calvane)
set(CPACK_PACKAGE_VENDOR "${CALVANE_PUBLISHER_NAME_EN}")
set(CPACK_PACKAGE_CONTACT
    "${CALVANE_PUBLISHER_NAME_EN} <${CALVANE_PUBLISHER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "lays Chinese text out as vertical pages of a classical book")
set(CPACK_PACKAGE_DESCRIPTION
    "Calvane lays ordinary, horizontally written Chinese text out as vertical
pages in the manner of a classical Chinese book: characters run top to
bottom, columns right to left, and every page is framed by box-drawing
symbols. Pick the page shape and a border, built in or designed in a small
editor, optionally turn simplified characters into traditional ones, and
copy plain text that lines up in a fixed-width Chinese font, or export the
pages as PDF, PNG or SVG.

The package holds the desktop program calvane and the command-line
converter calvane-convert.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${CALVANE_PUBLISHER_HOST}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
# Qt's own dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
