# Windows: everything in one folder, as Qt looks for its plugins beside the program.
# Included by Packaging.cmake; the zip and the NSIS installer hold the same files.
#
#   VornaQuist.exe  VornaQuist.hlp  vornaquist-document.dll  vornaquist-cli.exe (installed by cli/)
#   Qt6Core.dll  Qt6Gui.dll  Qt6Widgets.dll  Qt6PrintSupport.dll
#   libstdc++-6.dll  libgcc_s_seh-1.dll  libwinpthread-1.dll
#   platforms/qwindows.dll  styles/qwindowsvistastyle.dll

if(TARGET vornaquist)
    install(TARGETS vornaquist RUNTIME DESTINATION .)
    install(FILES $<TARGET_FILE_DIR:vornaquist>/VornaQuist.hlp DESTINATION .)
    install(TARGETS vornaquist_document LIBRARY DESTINATION . RUNTIME DESTINATION .)

    # No windeployqt comes with a cross-built Qt: the libraries and plugins are named here.
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
                  $<TARGET_FILE:Qt6::PrintSupport> DESTINATION .)
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
    if(TARGET Qt6::QWindowsVistaStylePlugin)
        install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
    endif()

    # The compiler's own runtime, which the program and Qt link dynamically. Debian's copies carry
    # debug information (libstdc++ alone is 23 MB): stripped copies are shipped.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(_runtime_dlls)
        foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                            OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
                message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
            endif()
            file(REAL_PATH "${_path}" _path)
            set(_stripped ${CMAKE_BINARY_DIR}/runtime/${dll})
            add_custom_command(OUTPUT ${_stripped}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/runtime
                COMMAND ${CMAKE_STRIP} --strip-debug -o ${_stripped} ${_path}
                DEPENDS ${_path}
                COMMENT "Stripping ${dll}")
            list(APPEND _runtime_dlls ${_stripped})
        endforeach()
        add_custom_target(vornaquist_runtime_dlls ALL DEPENDS ${_runtime_dlls})
        install(FILES ${_runtime_dlls} DESTINATION .)
    endif()
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME VornaQuist)
set(CPACK_PACKAGE_INSTALL_DIRECTORY VornaQuist)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY VornaQuist)
set(CPACK_STRIP_FILES ON)
# ZIP: VornaQuist-<version>-win64.zip; NSIS: VornaQuist-<version>-win64-setup.exe (see the
# per-generator file).
set(CPACK_PACKAGE_FILE_NAME VornaQuist-${PROJECT_VERSION}-win64)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackWindowsGenerators.cmake)

# A 64-bit installer (amd64 stub) that installs under the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The name is the Start-menu folder's; the display name is the one in the list of programs.
set(CPACK_NSIS_PACKAGE_NAME VornaQuist)
set(CPACK_NSIS_DISPLAY_NAME "VornaQuist ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${_icons}/vornaquist.ico)
set(CPACK_NSIS_MUI_UNIICON ${_icons}/vornaquist.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME VornaQuist.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# Start menu: a shortcut "VornaQuist" to VornaQuist.exe, and the uninstaller's own.
set(CPACK_PACKAGE_EXECUTABLES VornaQuist VornaQuist)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_CONTACT "${CPACK_PACKAGE_CONTACT}")
set(CPACK_NSIS_URL_INFO_ABOUT https://github.com/vornaquist/vornaquist)

include(CPack)
