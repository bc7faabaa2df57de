# What the two MinGW-w64 toolchain files share: set QINGLAN_MINGW_PREFIX and
# CMAKE_SYSTEM_PROCESSOR, then include this file. Debian's MinGW-w64 with
# posix threads, so std::thread works. The program uses the Unicode (W) Win32
# functions only and links libgcc and libstdc++ statically: it needs nothing
# but Windows' own DLLs. Tests run under Wine through CTest's emulator setting.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QINGLAN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QINGLAN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QINGLAN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QINGLAN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# UNICODE/_UNICODE pick the W functions; WIN32_LEAN_AND_MEAN and NOMINMAX keep
# windows.h from defining what clashes with the standard library. The
# project's own executables get -municode (wide entry points) from the top
# CMakeLists.txt, after CMake's compiler checks, whose programs have main().
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX")
set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(QINGLAN_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QINGLAN_WINE})
# CMake's compiler checks read this file again in projects of their own: they
# get the Wine found (or named) here, and need none on the path.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QINGLAN_WINE)
