# A 64-bit IBM Z build, big-endian, its tests run under qemu-s390x:
#   dpkg --add-architecture s390x && apt-get update
#   apt-get install g++-s390x-linux-gnu libncurses-dev:s390x libgtest-dev:s390x \
#     libstdc++6:s390x qemu-user
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ZEBLO_TRIPLET s390x-linux-gnu)
set(ZEBLO_QEMU qemu-s390x)
set(ZEBLO_MULTIARCH s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
