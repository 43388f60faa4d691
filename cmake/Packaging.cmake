# Install layout and packages for Linux (Debian), Windows and macOS.
#
# Linux:
#   <prefix>/lib/vornaquist/VornaQuist        the program
#   <prefix>/lib/vornaquist/VornaQuist.hlp    its help document, which it looks for beside itself
#   <prefix>/lib/vornaquist/vornaquist-document.so  printing and saving the report, loaded on first use
#   <prefix>/bin/vornaquist                   relative link to ../lib/vornaquist/VornaQuist
#   <prefix>/bin/vornaquist-cli               the command-line planner (installed by cli/)
#   <prefix>/share/man/man1/vornaquist-cli.1.gz  its manual page
#   <prefix>/share/applications, metainfo, icons/hicolor, doc/vornaquist
#
# The program and its help stay together in a private directory: the link in bin/ puts it on the
# PATH, and the program finds the help from its own resolved path, so any prefix works.
#
#   cmake --install <build> --prefix <dir>
#   cpack -G DEB  (in <build>)   ->  vornaquist_<version>_<arch>.deb, installed under /usr
#
# Windows (cross-built with mingw-w64, scripts/build-windows): one folder, the layout Qt looks for
#   VornaQuist.exe, VornaQuist.hlp, vornaquist-cli.exe, Qt6*.dll, the mingw runtime DLLs,
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll
#   cpack  ->  VornaQuist-<version>-win64.zip and VornaQuist-<version>-win64-setup.exe (NSIS)
#
# macOS (not built here): VornaQuist.app with the help inside Contents/MacOS, Qt put into the
# bundle by macdeployqt at install time; cpack -> VornaQuist-<version>-macos.dmg (DragNDrop).

set(VORNAQUIST_PRIVATE_DIR lib/vornaquist)
set(_linux ${PROJECT_SOURCE_DIR}/resources/linux)
set(_icons ${PROJECT_SOURCE_DIR}/resources/icons)

set(CPACK_PACKAGE_VENDOR "The VornaQuist developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "person-time needed to estimate an event rate")
set(CPACK_PACKAGE_CONTACT "VornaQuist developers <vornaquist@users.noreply.github.com>")

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
    return()
endif()

if(APPLE)
    # The bundle's Info.plist and icon are set in app/. The help document is already beside the
    # executable in Contents/MacOS; macdeployqt copies Qt's frameworks and plugins into the bundle.
    if(TARGET vornaquist)
        install(TARGETS vornaquist BUNDLE DESTINATION .)
        qt_generate_deploy_app_script(TARGET vornaquist FILENAME_VARIABLE _deploy_script
                                      NO_UNSUPPORTED_PLATFORM_ERROR)
        install(SCRIPT ${_deploy_script})
    endif()
    set(CPACK_GENERATOR DragNDrop)
    set(CPACK_PACKAGE_NAME VornaQuist)
    set(CPACK_PACKAGE_FILE_NAME VornaQuist-${PROJECT_VERSION}-macos)
    set(CPACK_DMG_VOLUME_NAME "VornaQuist ${PROJECT_VERSION}")
    set(CPACK_PACKAGE_ICON ${_icons}/vornaquist.icns)
    include(CPack)
    return()
endif()

if(TARGET vornaquist)
    install(TARGETS vornaquist RUNTIME DESTINATION ${VORNAQUIST_PRIVATE_DIR}
                    BUNDLE DESTINATION ${VORNAQUIST_PRIVATE_DIR})
    # app/ puts the help document beside the executable in the build tree.
    install(FILES $<TARGET_FILE_DIR:vornaquist>/VornaQuist.hlp DESTINATION ${VORNAQUIST_PRIVATE_DIR})
    # The document writers, loaded from beside the program on first use.
    install(TARGETS vornaquist_document LIBRARY DESTINATION ${VORNAQUIST_PRIVATE_DIR})

    # A relative link keeps the tree relocatable and works inside DESTDIR staging (CPack). The
    # program's title comes from its resolved file name, so the link's name does not change it.
    get_target_property(_exe vornaquist OUTPUT_NAME)
    if(NOT _exe)
        set(_exe vornaquist)
    endif()
    set(_link ${CMAKE_CURRENT_BINARY_DIR}/packaging/vornaquist)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
    file(CREATE_LINK ../${VORNAQUIST_PRIVATE_DIR}/${_exe}${CMAKE_EXECUTABLE_SUFFIX} ${_link} SYMBOLIC)
    install(FILES ${_link} DESTINATION bin)
endif()

# resources/ names and fills in these two with the app id.
install(FILES ${PROJECT_BINARY_DIR}/linux/${VORNAQUIST_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_BINARY_DIR}/linux/${VORNAQUIST_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_icons}/vornaquist-32.png
        DESTINATION share/icons/hicolor/32x32/apps RENAME ${VORNAQUIST_APP_ID}.png)
install(FILES ${_icons}/vornaquist-256.png
        DESTINATION share/icons/hicolor/256x256/apps RENAME ${VORNAQUIST_APP_ID}.png)
install(FILES ${_icons}/vornaquist.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${VORNAQUIST_APP_ID}.svg)
install(FILES ${_linux}/copyright DESTINATION share/doc/vornaquist)

# Debian package ---------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornaquist)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Qt libraries and libstdc++ come from dpkg-shlibdeps (package dpkg-dev). The X11 (xcb)
# platform plugin is part of libqt6gui6 on Debian 12, which shlibdeps already names. The window's
# labels are laid out for Liberation Sans, which Qt loads at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Native look on GNOME and a Wayland session when those are present; X11 works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-gtk-platformtheme")
# The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VornaQuist is a small calculator for planning a study that estimates an
event rate. Enter the expected rate (events per a denominator of persons per
unit of time, for example 1 per 10000 per day), the margin of error you accept
on it and a design effect; it shows N, the person-time (for example
person-days) to observe so that a 95% confidence interval for the rate has
that half-width, and updates N whenever an input changes. The command
vornaquist-cli plans from the command line by the normal, score and exact
intervals, as text, CSV or JSON.")

include(CPack)
