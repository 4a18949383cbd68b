# Installation and packages.
#
# The program finds its catalogue in `data` beside its own file, so it is
# installed as one folder, <prefix>/lib/korvane/{korvane,data/}, and reached
# through a symbolic link <prefix>/bin/korvane (Qt resolves the link when it
# works out the program's folder). Components:
#   program   the program folder with the catalogue and the launcher link
#   desktop   desktop entry, icons, metainfo, catalogue tool and its man page
#   portable  the program folder alone, for the tarball (not in a plain install)
include(GNUInstallDirs)

set(KORVANE_APP_ID "io.github.korvane.Korvane" CACHE STRING "Reverse-DNS application id")
set(KORVANE_INSTALL_APPDIR "lib/korvane" CACHE STRING
    "Program folder, relative to the prefix; the catalogue goes in its `data`")
option(KORVANE_INSTALL_DEMO_DATA "Install the demo catalogue as the program's `data`" ON)
set(KORVANE_RELEASE_DATE "2026-12-12")

add_subdirectory(packaging)
set(_pkg_dir ${CMAKE_BINARY_DIR}/packaging)

# --- program folder -----------------------------------------------------------
install(TARGETS korvane RUNTIME DESTINATION ${KORVANE_INSTALL_APPDIR} COMPONENT program)
if(KORVANE_INSTALL_DEMO_DATA)
    install(DIRECTORY ${KORVANE_BIN_DIR}/data/ DESTINATION ${KORVANE_INSTALL_APPDIR}/data
        COMPONENT program)
endif()
install(CODE "
    set(_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(RELATIVE_PATH _target \"\${_bin}\" \"\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_APPDIR}/korvane\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${_bin}\")
    file(REMOVE \"\$ENV{DESTDIR}\${_bin}/korvane\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${_bin}/korvane -> \${_target}\")
    file(CREATE_LINK \"\${_target}\" \"\$ENV{DESTDIR}\${_bin}/korvane\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${_bin}/korvane\")
    " COMPONENT program)

# --- desktop integration --------------------------------------------------------
install(TARGETS korvane-catalogue RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
install(FILES ${_pkg_dir}/korvane.1.gz ${_pkg_dir}/korvane-catalogue.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT desktop)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_pkg_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvane COMPONENT desktop)
install(FILES ${_pkg_dir}/${KORVANE_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES ${_pkg_dir}/${KORVANE_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
install(DIRECTORY ${_pkg_dir}/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
    COMPONENT desktop)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/korvane.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${KORVANE_APP_ID}.svg COMPONENT desktop)

# --- portable folder (tarball) -----------------------------------------------------
install(TARGETS korvane korvane-catalogue RUNTIME DESTINATION korvane
    COMPONENT portable EXCLUDE_FROM_ALL)
install(DIRECTORY ${KORVANE_BIN_DIR}/data DESTINATION korvane
    COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${_pkg_dir}/hicolor/256x256/apps/${KORVANE_APP_ID}.png
    DESTINATION korvane RENAME korvane.png COMPONENT portable EXCLUDE_FROM_ALL)

# --- packages: cpack -G DEB / cpack -G TGZ in the build folder ------------------
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "The Korvane developers")
set(KORVANE_PACKAGE_CONTACT "The Korvane developers <maintainers@korvane.invalid>" CACHE STRING
    "Maintainer named in the .deb; set your own when you publish packages")
set(CPACK_PACKAGE_CONTACT "${KORVANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Viewer of phone mainboard pictures (test points, EDL points, ISP pinouts)")
set(CPACK_PACKAGE_FILE_NAME "korvane-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${KORVANE_LONG_DESCRIPTION}")
# Plugins are not linked, so shlibdeps cannot see them: the X11 platform and
# the Wayland one, so a Wayland session runs it natively with no setting. (The
# GIF and JPEG readers the catalogue's pictures need come with libqt6gui6.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
find_program(KORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(KORVANE_FILE file)
if(KORVANE_DPKG_SHLIBDEPS AND KORVANE_FILE)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
        ", libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4)")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/CPackProjectConfig.cmake)
include(CPack)
