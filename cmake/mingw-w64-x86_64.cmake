# Cross-builds the Windows programs with Debian's MinGW-w64 (x86_64, posix
# threads). The runtime (libgcc, libstdc++, winpthread) is linked in
# statically, so the programs need no DLL beyond Windows' own.
#
#   cmake --preset mingw   (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
#
# Tests run under Wine through CTest (the emulator below).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRULIMEK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRULIMEK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRULIMEK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TRULIMEK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRULIMEK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(TRULIMEK_WINE wine)
if(TRULIMEK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TRULIMEK_WINE})
endif()
