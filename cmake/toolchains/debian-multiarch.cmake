# What the cross toolchain files share: Debian's cross compiler for ZEBLO_TRIPLET, the target's
# libraries from multiarch (/usr/lib/ZEBLO_MULTIARCH, with the headers in /usr/include), and the
# tests run under qemu-user, which finds the target's C and C++ runtime there too
# (libstdc++6:ARCH).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZEBLO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZEBLO_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZEBLO_MULTIARCH})
# pkg-config must find the target's ncurses, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${ZEBLO_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Not qemu's -L /usr/TRIPLET for the cross toolchain's own runtime: with it, a forked child of
# the emulated program hangs before it can exec (qemu 7.2).
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEBLO_QEMU})
