# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, which std::thread and friends need); the tests run under
# Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Wine turns Windows names into Linux ones in the character set of the
# locale; without one (no LANG, as in many build jobs) a name outside ASCII
# cannot be made, so the tests run in a UTF-8 locale of their own, whatever
# the caller's; Wine never sees TMPDIR (Wine 10 aborts where it is set).
set(CMAKE_CROSSCOMPILING_EMULATOR env -u TMPDIR LC_ALL=C.UTF-8 wine)
