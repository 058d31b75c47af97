# Cross build for 32-bit Windows with Debian's MinGW-w64 (i686, win32 thread model, windres).
# Test executables run through Wine, so ctest and test discovery work as on a native build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(GLYPHERY_MINGW_TRIPLET i686-w64-mingw32)
# The -win32 variants by name, so that a posix-threads variant installed later changes nothing.
set(CMAKE_C_COMPILER ${GLYPHERY_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${GLYPHERY_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${GLYPHERY_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${GLYPHERY_MINGW_TRIPLET}-gcc-ar-win32 CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${GLYPHERY_MINGW_TRIPLET}-gcc-ranlib-win32 CACHE FILEPATH "Ranlib")

# Headers and libraries from the MinGW sysroot only; programs (Python, Wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${GLYPHERY_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: no libgcc, libstdc++ or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows executables (tests, test discovery) run through Wine where it is installed.
find_program(GLYPHERY_WINE wine)
if(GLYPHERY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GLYPHERY_WINE})
endif()
