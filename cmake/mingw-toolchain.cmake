# Cross-compiles for Windows with MinGW-w64. WINDOWS_ARCH picks the target:
# i686 (the shipped 32-bit program) or x86_64 (a test build for machines whose
# kernel cannot run 32-bit Wine). WINDOWS_THREADS picks the thread model: posix for
# builds with tests, because GoogleTest needs std::mutex (winpthread is then linked
# statically like the rest of the runtime); win32 for the release build, which
# needs no thread library at all.
set(WINDOWS_ARCH "i686" CACHE STRING "MinGW-w64 target architecture: i686 or x86_64")
set(WINDOWS_THREADS "posix" CACHE STRING "MinGW-w64 thread model: posix or win32")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${WINDOWS_ARCH})

set(_triplet ${WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-${WINDOWS_THREADS})
set(CMAKE_CXX_COMPILER ${_triplet}-g++-${WINDOWS_THREADS})
set(CMAKE_RC_COMPILER ${_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
