# Cross-compiles for 64-bit Windows with mingw-w64. Only the "posix" thread flavour of its compilers has
# std::thread, std::mutex and std::condition_variable; the unsuffixed ones are the "win32" flavour.
# Everything links statically, so an .exe needs no DLL beside it but Windows' own.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake -DZUNK_WINDOWS_DEPS=FOLDER
#
# FOLDER holds the libraries built by scripts/windows-deps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

# try_compile runs in a fresh project that sees only what is forwarded here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZUNK_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZUNK_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${ZUNK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# pkg-config reads only the cross-built libraries' files, with what static linking needs.
set(ENV{PKG_CONFIG_LIBDIR} "${ZUNK_WINDOWS_DEPS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
