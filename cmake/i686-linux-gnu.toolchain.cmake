# Cross-building for 32-bit x86 Linux with Debian's cross compiler
# (g++-i686-linux-gnu). CMakeLists.txt adds the SSE2 arithmetic that every
# 32-bit x86 build needs.
#
# The 64-bit processor runs 32-bit x86 programs as they are (given Debian's
# libc6-i386, lib32stdc++6 and lib32gcc-s1), so CTest starts the test
# program with no emulator. qemu-i386 could not run it: in the qemu of
# Debian 12 a forked 32-bit x86 process hangs (even a fork followed by exec),
# and the test program forks for every run of the program and every death
# test. The end-to-end tests run once with the program as it is and once
# under qemu-i386 (the program itself never forks).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(SOTRA_PROGRAM_EMULATOR /usr/bin/qemu-i386 -L /usr/i686-linux-gnu CACHE STRING
    "The emulator through which the end-to-end tests start the program")
