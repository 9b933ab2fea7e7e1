# What `cmake --install` puts in place and how CPack packs it for Debian.
# The publisher's values come from cmake/publisher.cmake, the version from
# the project; nothing here names a path of the build.
include(GNUInstallDirs)

# The release date (CMakeLists.txt, beside the version) in the form of a
# Debian changelog, "Sun, 13 Dec 2026 00:00:00 +0000": the weekday by
# Zeller's congruence, since CMake cannot read a date back.
if(NOT CALVANE_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CALVANE_RELEASE_DATE is not YYYY-MM-DD: ${CALVANE_RELEASE_DATE}")
endif()
set(CALVANE_RELEASE_YEAR ${CMAKE_MATCH_1})
set(_calvane_dd ${CMAKE_MATCH_3})
# Leading zeros off, so that no number reads as octal.
string(REGEX REPLACE "^0" "" _calvane_m "${CMAKE_MATCH_2}")
string(REGEX REPLACE "^0" "" _calvane_d "${_calvane_dd}")
set(_calvane_y ${CALVANE_RELEASE_YEAR})
set(_calvane_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR _calvane_mi "${_calvane_m} - 1")
list(GET _calvane_months ${_calvane_mi} _calvane_month)
if(_calvane_m LESS 3)  # January and February count as months 13 and 14
  math(EXPR _calvane_m "${_calvane_m} + 12")
  math(EXPR _calvane_y "${_calvane_y} - 1")
endif()
math(EXPR _calvane_wd "(${_calvane_d} + (13 * (${_calvane_m} + 1)) / 5 + ${_calvane_y} + ${_calvane_y} / 4 - ${_calvane_y} / 100 + ${_calvane_y} / 400) % 7")
set(_calvane_days Sat Sun Mon Tue Wed Thu Fri)
list(GET _calvane_days ${_calvane_wd} _calvane_day)
set(CALVANE_RELEASE_TIME
    "${_calvane_day}, ${_calvane_dd} ${_calvane_month} ${CALVANE_RELEASE_YEAR} 00:00:00 +0000")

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

configure_file(data/debian/copyright.in ${_calvane_data}/copyright @ONLY)
install(FILES ${_calvane_data}/copyright DESTINATION ${_calvane_docdir})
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
# The rare ideographs GBK cannot hold come from babelstone and hanazono in
# pictures; a book's roles (--note-font, ...) take the 楷体 and 宋体 of
# arphic, and of CNS 11643 for traditional texts (some 280 MB, so only
# recommended).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, fonts-babelstone-han, fonts-hanazono, fonts-arphic-ukai, fonts-arphic-uming")
# Qt's own dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-cns11643-kai, fonts-cns11643-sung")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
