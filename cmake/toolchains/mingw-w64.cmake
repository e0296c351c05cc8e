# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, which std::thread needs). Programs link statically, so a
# program is one file; tests and ganvor-cli.exe run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The libraries cross-built by scripts/windows, beside the compiler's own.
set(GANVOR_WINDOWS_PREFIX "" CACHE PATH "Where the cross-built libraries are installed")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${GANVOR_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(OPENSSL_USE_STATIC_LIBS TRUE)  # which brings the system libraries it needs along
find_program(GANVOR_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(GANVOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GANVOR_WINE})
endif()
