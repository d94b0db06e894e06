#!/usr/bin/env bash
# Names the Debian packages that a build step needs and this machine lacks.
#   tools/deps.sh list STEP    prints the missing packages, one a line
#   tools/deps.sh check STEP   the same as a message; fails when any is missing
#   tools/deps.sh architectures STEP   the architectures dpkg must add before they install
#   tools/deps.sh packages STEP   every package the step needs, whatever this machine has
# STEP is build, test, clang, lto, gold, lld, i386, arm64, s390x, bench, fuzz, static, deb, chroot,
# screenshots or ci (ci includes all of them but screenshots). A package of another
# machine is named name:arch; its architecture must be added (dpkg --add-architecture) before it
# can be installed. debian/control's Build-Depends name what `packages deb` names
# (tests/packaging/build_depends_test.sh keeps the two equal).
set -u

mode=${1:-list}
step=${2:-build}

# `packages` takes the machine as bare, so that every package a step may need is named.
bare=0
[ "$mode" = packages ] && bare=1
have_cmd() { [ $bare -eq 0 ] && command -v "$1" >/dev/null 2>&1; }
have_file() {
  local f
  [ $bare -eq 0 ] || return 1
  for f in "$@"; do [ -e "$f" ] && return 0; done
  return 1
}
have_package() {
  [ $bare -eq 0 ] && dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q ' installed$'
}

missing=()
need() { missing+=("$1"); }

check_build() {
  have_cmd cmake || need cmake
  have_cmd make || need make
  have_cmd g++ || need g++
  have_cmd pkg-config || need pkg-config
  if ! have_cmd pkg-config || ! pkg-config --exists ncursesw 2>/dev/null; then
    need libncurses-dev
  fi
}
check_test() {
  check_build
  have_file /usr/include/gtest/gtest.h || need libgtest-dev
  check_test_tools
}
# What the suite runs beside the programs under test, on this machine.
check_test_tools() {
  have_cmd tmux || need tmux
  # The man pages are linted with groff.
  have_cmd groff || need groff-base
  # The file system tests: access control lists set and read, and a FAT image through FUSE
  # (skipped where /dev/fuse is missing).
  have_cmd setfacl || need acl
  have_file /sbin/mkfs.vfat /usr/sbin/mkfs.vfat || need dosfstools
  have_cmd fusefat || need fusefat
  # The terminal tests run the set-up screen under these terminal types: the supported ones, and
  # those that st and urxvt set.
  local type
  for type in xterm xterm-256color screen screen-256color tmux-256color linux vt100 st-256color \
    rxvt-unicode-256color; do
    have_file {/etc,/lib,/usr/share}/terminfo/"${type:0:1}/$type" || { need ncurses-base; need ncurses-term; }
  done
  # The set-up screen in a real GNU screen.
  have_cmd screen || need screen
}
check_xterm() {
  # The set-up screen in a real xterm on a virtual X display, driven by xdotool; the test skips
  # without them.
  have_cmd Xvfb || need xvfb
  have_cmd xterm || need xterm
  have_cmd xdotool || need xdotool
}
check_bench() {
  check_build
  have_file /usr/include/benchmark/benchmark.h || need libbenchmark-dev
}
check_fuzz() {
  check_build
  have_cmd clang++ || need clang
  have_file /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a || need libclang-rt-14-dev
}
check_clang() {
  check_test
  have_cmd clang++ || need clang
}
check_lto() {
  check_clang
  have_cmd ld.lld || need lld
  # The libraries hold bitcode: LLVM's archiver indexes them.
  have_cmd llvm-ar || need llvm
}
# gcc with another linker. Up to bookworm gold comes with binutils; later it is a package of its
# own.
check_gold() {
  check_test
  if ! have_cmd ld.gold; then
    if apt-cache show --no-all-versions binutils-gold 2>/dev/null | grep -q '^Package:'; then
      need binutils-gold
    else
      need binutils
    fi
  fi
}
check_lld() {
  check_test
  have_cmd ld.lld || need lld
}
# A cross build for Debian architecture $1 with the cross compiler for $2, its tests under
# qemu-user's $3: the machine's libraries (the C++ runtime too) come from multiarch.
check_cross() {
  have_cmd cmake || need cmake
  have_cmd make || need make
  have_cmd pkg-config || need pkg-config
  have_cmd "$2-g++" || need "g++-$2"
  local package
  for package in libncurses-dev libgtest-dev libstdc++6; do
    have_package "$package:$1" || need "$package:$1"
  done
  have_cmd "$3" || need qemu-user
  check_test_tools
}
check_i386() { check_cross i386 i686-linux-gnu qemu-i386; }
check_arm64() { check_cross arm64 aarch64-linux-gnu qemu-aarch64; }
# A big-endian build: the cross compiler and qemu here, s390x's own libraries in a sysroot that
# tools/s390x_sysroot.sh unpacks (dpkg --add-architecture s390x first, for apt-get download).
check_s390x() {
  have_cmd cmake || need cmake
  have_cmd make || need make
  have_cmd pkg-config || need pkg-config
  have_cmd s390x-linux-gnu-g++ || need g++-s390x-linux-gnu
  have_cmd qemu-s390x || need qemu-user
  check_test_tools
}
check_static() {
  check_test
  have_file /usr/include/benchmark/benchmark.h || need libbenchmark-dev
  have_cmd clang-tidy || need clang-tidy
  have_cmd clang-format || need clang-format
}
check_deb() {
  check_build
  have_cmd dpkg-buildpackage || need dpkg-dev
  have_cmd dh || need debhelper
  have_cmd lintian || need lintian
  # dpkg-buildpackage wants it installed by name, on top of what debian/control lists.
  have_package build-essential || need build-essential
  # The package's build runs the test suite unless told not to.
  case " ${DEB_BUILD_OPTIONS-} " in
    *" nocheck "*) ;;
    *) check_test; check_completion ;;
  esac
  # dpkg-buildpackage goes by the package names in debian/control (and build-essential), not
  # by the commands: ask it what it would miss. DEB_BUILD_PROFILES=nocheck drops the test ones.
  if [ $bare -eq 0 ] && have_cmd dpkg-checkbuilddeps; then
    local word other=0
    for word in $(dpkg-checkbuilddeps "$(dirname "$0")/../debian/control" 2>&1 |
      sed -n 's/.*Unmet build dependencies: //p'); do
      # Version bounds are left out, and of alternatives the first is named.
      case $word in
        '('* | *')') ;;
        '|') other=1 ;;
        *) [ $other -eq 1 ] || need "${word%%:*}"; other=0 ;;
      esac
    done
  fi
}
# The package built in a clean chroot: debootstrap makes it, dpkg-dev makes the source package.
check_chroot() {
  have_cmd debootstrap || need debootstrap
  have_cmd dpkg-source || need dpkg-dev
}
check_completion() {
  have_file /usr/share/bash-completion/bash_completion || need bash-completion
}
check_screenshots() {
  check_build
  have_cmd tmux || need tmux
  # Debian's own Python, where its python3-* packages go (a python3 earlier in PATH may be
  # another).
  /usr/bin/python3 -c 'import pyte' 2>/dev/null || need python3-pyte
  /usr/bin/python3 -c 'import PIL' 2>/dev/null || need python3-pil
  have_file /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf || need fonts-dejavu-core
}
check_ci() {
  check_test
  check_xterm
  check_clang
  # Without it the completion test is skipped.
  check_completion
  check_deb
  check_chroot
  have_file /usr/include/benchmark/benchmark.h || need libbenchmark-dev
  check_fuzz
  check_static
  check_lto
  check_gold
  check_lld
  check_i386
  check_arm64
  check_s390x
}

case "$step" in
  build | test | clang | lto | gold | lld | i386 | arm64 | s390x | bench | fuzz | static | deb | \
    chroot | screenshots | ci)
    "check_$step"
    ;;
  *) echo "tools/deps.sh: unknown step '$step'" >&2; exit 2 ;;
esac

# The same package may be named by two checks.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk 'NF && !seen[$0]++')

# The architectures of missing packages of other machines that dpkg does not know yet.
architectures() {
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
    dpkg --print-foreign-architectures 2>/dev/null | grep -qx "$arch" || echo "$arch"
  done
}

case "$mode" in
  architectures) [ ${#missing[@]} -eq 0 ] || architectures ;;
  list | packages) [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}" ;;
  check)
    if [ ${#missing[@]} -gt 0 ]; then
      echo "Missing what '$step' needs. Install it with:" >&2
      for arch in $(architectures); do
        echo "  sudo dpkg --add-architecture $arch && sudo apt-get update" >&2
      done
      echo "  sudo apt-get install ${missing[*]}" >&2
      exit 1
    fi
    ;;
  *) echo "tools/deps.sh: unknown mode '$mode'" >&2; exit 2 ;;
esac
