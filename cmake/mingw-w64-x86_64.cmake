# Cross-compiling for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# Use with: cmake -S <source> -B <build> -DCMAKE_TOOLCHAIN_FILE=<this file>
# Extra folders with Windows libraries (our Qt and SQLite builds) go in TAVIMOSTO_WINDOWS_PREFIXES.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)

# The posix threading variant: GCC 12's win32 variant has no std::mutex or std::thread, which Qt needs. Qt
# and everything linked with it must use the same variant, so there is no fallback to the win32 one.
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLE}-windres REQUIRED)

# Headers and libraries come from the MinGW-w64 tree and the given prefixes only, programs from the build
# machine. The prefixes also reach the small test projects CMake builds while it configures.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVIMOSTO_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${TAVIMOSTO_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
