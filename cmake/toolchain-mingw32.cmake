# Cross-build for 32-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-i686-posix): the program users get, which runs on every
# Windows, 32 or 64 bits. The rest is in mingw-w64.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QINGLAN_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
