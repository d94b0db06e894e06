# A 32-bit x86 build, its tests run under qemu-i386:
#   dpkg --add-architecture i386 && apt-get update
#   apt-get install g++-i686-linux-gnu libncurses-dev:i386 libgtest-dev:i386 \
#     libstdc++6:i386 qemu-user
#   cmake -S . -B build-i386 --toolchain cmake/toolchains/i386.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZEBLO_TRIPLET i686-linux-gnu)
set(ZEBLO_QEMU qemu-i386)
set(ZEBLO_MULTIARCH i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
