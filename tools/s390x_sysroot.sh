#!/usr/bin/env bash
# Unpacks s390x's own libraries into a sysroot for the big-endian build and its tests under
# qemu-s390x -L SYSROOT. They are not installed through multiarch: a library of another machine
# installs only at the very version of this machine's, and a security update of amd64's libc6
# may not be built for s390x yet. apt-get download takes s390x's current versions instead.
#   tools/s390x_sysroot.sh SYSROOT
# Needs s390x among dpkg's architectures (dpkg --add-architecture s390x && apt-get update).
set -euo pipefail
sysroot=$(realpath -m "$1")
arch=s390x
triplet=s390x-linux-gnu
# The C runtime with its character sets (gconv) for iconv, libc-bin for the C.UTF-8 locale in
# s390x's byte order, and what the build links: ncurses, GoogleTest. The C++ runtime is linked
# in statically from the cross compiler's, as are ncurses and GoogleTest.
packages=(libc6 libc-bin libgcc-s1 libstdc++6 libtinfo6 libncurses6 libncursesw6 libncurses-dev
  libgtest-dev)

# Made once; a sysroot from an older list of packages is made again.
stamp=$sysroot/.packages
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ] && exit 0

dpkg --print-foreign-architectures | grep -qx $arch || {
  echo "tools/s390x_sysroot.sh: dpkg knows no $arch packages; first run" >&2
  echo "  sudo dpkg --add-architecture $arch && sudo apt-get update" >&2
  exit 1
}
debs=$(mktemp -d)
trap 'rm -rf "$debs"' EXIT
# apt downloads as its own user, who must be able to write there.
[ "$(id -u)" -ne 0 ] || chown _apt "$debs"
(cd "$debs" && apt-get download -q "${packages[@]/%/:$arch}")
[ "$(find "$debs" -name '*.deb' | wc -l)" -eq ${#packages[@]} ] || {
  echo "tools/s390x_sysroot.sh: apt-get download did not bring every package" >&2
  exit 1
}

rm -rf "$sysroot"
mkdir -p "$sysroot"
for deb in "$debs"/*.deb; do dpkg -x "$deb" "$sysroot"; done
# Only libraries, headers and the locale: under qemu -L, a program of s390x's in here would
# stand in for this machine's own (the shell, iconv) when a test runs it.
find "$sysroot" -mindepth 1 -maxdepth 1 ! -name lib ! -name usr -exec rm -rf {} +
find "$sysroot/usr" -mindepth 1 -maxdepth 1 ! -name lib ! -name include -exec rm -rf {} +
# A link to /lib/... means the sysroot's own file when linking.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  ln -sfn --relative "$sysroot$(readlink "$link")" "$link"
done
for want in lib/ld64.so.1 usr/lib/locale/C.utf8 "usr/lib/$triplet/gconv"; do
  [ -e "$sysroot/$want" ] || { echo "tools/s390x_sysroot.sh: the sysroot lacks /$want" >&2; exit 1; }
done
echo "${packages[*]}" >"$stamp"
echo "s390x sysroot in $sysroot"
