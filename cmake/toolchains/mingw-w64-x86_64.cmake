# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model, so that
# std::thread and std::mutex exist). Libraries are looked for only in the mingw sysroot and in
# the prefixes given in MG_MINGW_PREFIX (a CMake list; scripts/thirdparty.sh builds SDL2 and
# FreeType there), either as -DMG_MINGW_PREFIX=... or in the environment.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mg_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mg_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mg_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_mg_triplet}-windres)

# try_compile() projects see the toolchain file again but not the cache: pass the prefixes on.
if(NOT DEFINED MG_MINGW_PREFIX AND DEFINED ENV{MG_MINGW_PREFIX})
  set(MG_MINGW_PREFIX "$ENV{MG_MINGW_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MG_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_mg_triplet} ${MG_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread go into the .exe: it then needs only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
