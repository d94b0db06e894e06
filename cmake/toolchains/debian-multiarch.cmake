# What the cross toolchain files share: Debian's cross compiler for ZEBLO_TRIPLET, the target's
# libraries from multiarch (/usr/lib/ZEBLO_MULTIARCH, with the headers in /usr/include), and the
# tests run under qemu-user with the cross toolchain's C and C++ runtime.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZEBLO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZEBLO_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZEBLO_MULTIARCH})
# pkg-config must find the target's ncurses, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${ZEBLO_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The cross runtime (libstdc++, the loader) lives under /usr/TRIPLET; -L makes the emulated
# program find it there before the build machine's copies.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEBLO_QEMU} -L /usr/${ZEBLO_TRIPLET})
