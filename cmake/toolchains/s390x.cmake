# A 64-bit IBM Z build, big-endian, its tests run under qemu-s390x (make test-s390x does it all):
#   dpkg --add-architecture s390x && apt-get update
#   apt-get install g++-s390x-linux-gnu qemu-user
#   tools/s390x_sysroot.sh build-s390x/sysroot
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x.cmake
# s390x's libraries come from a sysroot of their own, not from multiarch (tools/s390x_sysroot.sh
# says why): ZEBLO_SYSROOT, by default build-s390x/sysroot in the source tree. The C and C++
# runtime to link with are the cross compiler's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

if(NOT ZEBLO_SYSROOT)
  set(ZEBLO_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../../build-s390x/sysroot)
endif()
get_filename_component(ZEBLO_SYSROOT ${ZEBLO_SYSROOT} ABSOLUTE)
# The checks CMake compiles read this file again and need the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEBLO_SYSROOT)

# Libraries, headers and GoogleTest's package from the sysroot only, never this machine's.
set(CMAKE_FIND_ROOT_PATH ${ZEBLO_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${ZEBLO_SYSROOT}/usr/lib/s390x-linux-gnu/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ZEBLO_SYSROOT})
# The sysroot's /usr/include is not the compiler's: keep it when pkg-config names it.
set(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS} 1)
set(ZEBLO_SYSROOT_LIBS ${ZEBLO_SYSROOT}/usr/lib/s390x-linux-gnu ${ZEBLO_SYSROOT}/lib/s390x-linux-gnu)
list(JOIN ZEBLO_SYSROOT_LIBS ":" rpath_link)
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT
      "-L${ZEBLO_SYSROOT}/usr/lib/s390x-linux-gnu -L${ZEBLO_SYSROOT}/lib/s390x-linux-gnu -Wl,-rpath-link,${rpath_link}")
endforeach()

# The programs run on s390x's loader and C library, its gconv modules and its C.UTF-8 locale
# (a compiled locale is in the byte order of its machine), all found in the sysroot first.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L ${ZEBLO_SYSROOT})
