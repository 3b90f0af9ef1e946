# Installing like a desktop game: the executable with its data files in a private
# directory, a launcher on the PATH, a menu entry, an icon drawn from the game's own
# sprite sheets, the AppStream metainfo and a manual page; and a Debian package of the
# same layout (cpack -G DEB).
if(NOT TARGET moguriko)
  return()
endif()

include(GNUInstallDirs)
set(MG_GAME_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/moguriko)

install(TARGETS moguriko RUNTIME DESTINATION ${MG_GAME_INSTALL_DIR})
install(FILES ${MG_DATA_OUTPUTS} DESTINATION ${MG_GAME_INSTALL_DIR})

# The launcher finds the game relative to itself, so the tree can be installed anywhere.
file(RELATIVE_PATH MG_GAME_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${MG_GAME_INSTALL_DIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/moguriko.in ${CMAKE_BINARY_DIR}/launcher/moguriko @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/moguriko DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/moguriko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# What software centres show: the metainfo names the home page and, below it, the
# screenshot in docs/screenshots/. Its file is named after the component id
# (MG_HOMEPAGE and MG_APPSTREAM_ID are set in CMakeLists.txt).
configure_file(${CMAKE_SOURCE_DIR}/packaging/moguriko.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${MG_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${MG_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, section 6 (games), compressed as Debian installs manual pages.
configure_file(${CMAKE_SOURCE_DIR}/packaging/moguriko.6.in ${CMAKE_BINARY_DIR}/packaging/moguriko.6 @ONLY)
find_program(MG_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/moguriko.6.gz
  COMMAND ${MG_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/moguriko.6 > ${CMAKE_BINARY_DIR}/packaging/moguriko.6.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/moguriko.6
  COMMENT "Compressing the manual page")
add_custom_target(game_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/moguriko.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/moguriko.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The icon, drawn by tools/icon.cpp from the sprite sheets in every size of MG_ICON_SIZES;
# those the hicolor theme has folders for are installed (20 and 40 are Windows' sizes). The
# browser's installed game takes MG_WEB_ICONS from the same folder (scripts/web.sh).
set(MG_ICON_FILES)
foreach(name ${MG_ICON_SIZES} ${MG_WEB_ICONS})
  list(APPEND MG_ICON_FILES ${CMAKE_BINARY_DIR}/icons/${name}.png)
endforeach()
list(REMOVE_DUPLICATES MG_ICON_FILES)  # 32 px is both a desktop and a browser size
add_custom_command(OUTPUT ${MG_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND icon --data ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/icons
  DEPENDS icon ${MG_DATA_OUTPUTS}
  COMMENT "Drawing the desktop icon from the sprite sheets")
add_custom_target(game_icons ALL DEPENDS ${MG_ICON_FILES})
set(MG_HICOLOR_SIZES ${MG_ICON_SIZES})
list(REMOVE_ITEM MG_HICOLOR_SIZES 20 40)
foreach(size ${MG_HICOLOR_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME moguriko.png)
endforeach()

# ---- the Debian package -------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moguriko)
set(CPACK_PACKAGE_VENDOR "moguriko team")
set(CPACK_PACKAGE_CONTACT "moguriko team <team@moguriko.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: a day behind the counter of a fast-food shop")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small single-player arcade game, all of its text in Japanese. You are the
cook behind the counter of a fast-food shop for one working day: put the
ingredients of each order on your tray and serve them before your customers
lose their patience.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the executable links (SDL2, FreeType, fontconfig, Xlib, the C++ runtime)
# come from dpkg-shlibdeps (package dpkg-dev); what is only opened at run time is named
# here: the Japanese faces for the game, the X core fonts for its message boxes, and
# libdecor's plugin, which draws the window's title bar and close box on a Wayland
# desktop whose compositor leaves them to the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, xfonts-base, libdecor-0-plugin-1-cairo")
include(CPack)
