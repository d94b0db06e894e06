# A 64-bit Arm build, its tests run under qemu-aarch64:
#   dpkg --add-architecture arm64 && apt-get update
#   apt-get install g++-aarch64-linux-gnu libncurses-dev:arm64 libgtest-dev:arm64 \
#     libstdc++6:arm64 qemu-user
#   cmake -S . -B build-arm64 --toolchain cmake/toolchains/arm64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZEBLO_TRIPLET aarch64-linux-gnu)
set(ZEBLO_QEMU qemu-aarch64)
set(ZEBLO_MULTIARCH aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
