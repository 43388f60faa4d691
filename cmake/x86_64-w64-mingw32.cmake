# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads);
# programs run under wine (cmake/wine-run).
#   the core alone:  cmake -S tests/crosscpu -B build/windows-core --toolchain cmake/x86_64-w64-mingw32.cmake
#   with Qt:         cmake --preset windows   (through the Qt build's qt.toolchain.cmake, which
#                    loads this file; scripts/build-windows builds that Qt and sets the preset up)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(VORNAQUIST_TARGET_ROOT /usr/x86_64-w64-mingw32)
list(APPEND CMAKE_FIND_ROOT_PATH ${VORNAQUIST_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, gtest_discover_tests and add_custom_command run target programs here
# (an empty -DCMAKE_CROSSCOMPILING_EMULATOR= turns that off, as for building Qt).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
endif()
