#!/usr/bin/env bash
# Builds the source package and, from it, the Debian package in a clean bookworm chroot, as a
# normal user, the way a Debian builder does: once as asked for, once with noopt, both running
# the test suite and checked by lintian, then cross-built for arm64 without the tests.
#   tools/deb_chroot.sh [BUILD_DIR] [JOBS]     (default: build, nproc)
# Runs as root (chroot and mounts). The chroot comes from the Debian mirror this machine's apt
# uses and is kept in BUILD_DIR/chroot: the bare system once, and the system with the build
# dependencies for each version of debian/control, so that a second run only unpacks it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
suite=bookworm
cache=$(realpath -m "$build/chroot")
root=$cache/root
user=builder

[ "$(id -u)" -eq 0 ] || { echo "tools/deb_chroot.sh: run it as root (it mounts and chroots)" >&2; exit 1; }

# "URI SUITE" for each Debian suite of this release in this machine's apt sources, one-line
# (.list) and deb822 (.sources) alike.
host_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" { print $2, $3 }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = ""; enabled = 1
        for (i = 1; i <= NF; i++) {
          line = $i; sub(/#.*/, "", line)
          if (line ~ /^Types:/) types = substr(line, 7)
          if (line ~ /^URIs:/) uris = substr(line, 6)
          if (line ~ /^Suites:/) suites = substr(line, 8)
          if (line ~ /^Enabled: *no/) enabled = 0
        }
        if (!enabled || types !~ /(^| )deb( |$)/) next
        n = split(uris, u, " "); m = split(suites, s, " ")
        for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b]
      }' "$f"
  done
}
mapfile -t sources < <(host_sources | awk -v suite="$suite" '$2 ~ "^" suite "($|-)"' | sort -u)
mirror=$(printf '%s\n' "${sources[@]}" | awk -v suite="$suite" '$2 == suite { print $1; exit }')
[ -n "$mirror" ] || { echo "tools/deb_chroot.sh: no $suite mirror in /etc/apt/sources.list*" >&2; exit 1; }

mounted=()
# Ends what the builds left running in the chroot (a test's server, say), then unmounts.
leave_chroot() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R -l "${mounted[i]}" 2>/dev/null || true; done
  mounted=()
}
trap leave_chroot EXIT

enter_chroot() {
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  # The host's devices, ptys for the terminal tests among them; no mount inside reaches back.
  mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")
}
# Runs a command in the chroot with a plain environment, as root or (as_user) the builder.
in_chroot() {
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    /usr/sbin/chroot "$root" "$@"
}
as_user() {
  env -i PATH=/usr/bin:/bin HOME=/home/$user LC_ALL=C.UTF-8 \
    /usr/sbin/chroot --userspec=$user:$user "$root" "$@"
}
# A run that was killed may have left the host's /dev mounted in there: never remove through it.
clear_root() {
  awk -v root="$root/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r |
    while read -r m; do umount -R -l "$m"; done
  rm -rf --one-file-system "$root"
}
unpack() {
  clear_root && mkdir -p "$root"
  tar -x --numeric-owner -f "$1" -C "$root"
}
pack() {
  tar -c --numeric-owner -f "$1.part" -C "$root" . && mv "$1.part" "$1"
}

# The bare system, with this machine's Debian sources.
base=$cache/$suite-base.tar
if [ ! -f "$base" ]; then
  echo "== debootstrap $suite from $mirror"
  clear_root && mkdir -p "$cache"
  debootstrap --variant=buildd "$suite" "$root" "$mirror" >"$cache/debootstrap.log" ||
    { tail -n 20 "$cache/debootstrap.log"; exit 1; }
  printf 'deb %s main\n' "${sources[@]}" >"$root/etc/apt/sources.list"
  # A throwaway system: no documentation, no recommends.
  printf 'APT::Install-Recommends "false";\n' >"$root/etc/apt/apt.conf.d/90zeblo"
  in_chroot useradd --create-home --shell /bin/bash $user
  pack "$base"
fi

# The build dependencies, for the native and the arm64 build, and lintian. A cross build also
# needs what a Debian cross builder brings itself: the cross compiler and arm64's C++ library,
# which dpkg-shlibdeps reads. Kept per version of debian/control, of this script and of the bare
# system.
extra=(lintian crossbuild-essential-arm64 libstdc++-12-dev:arm64)
key=$(cat debian/control <(echo "${extra[*]}") <(stat -c '%s %Y' "$base") | sha256sum | cut -c1-16)
deps=$cache/$suite-deps-$key.tar
if [ ! -f "$deps" ]; then
  echo "== build dependencies into the chroot"
  unpack "$base"
  enter_chroot
  mkdir -p "$root/tmp/deps/debian"
  cp debian/control debian/changelog "$root/tmp/deps/debian/"
  in_chroot dpkg --add-architecture arm64
  in_chroot apt-get update -qq
  in_chroot apt-get install -y -qq "${extra[@]}" >/dev/null
  in_chroot apt-get build-dep -y -qq /tmp/deps >/dev/null
  in_chroot apt-get build-dep -y -qq -a arm64 -Pnocheck /tmp/deps >/dev/null
  in_chroot apt-get clean
  rm -rf "$root/tmp/deps"
  leave_chroot
  pack "$deps"
  find "$cache" -maxdepth 1 -name "$suite-deps-*.tar" ! -name "${deps##*/}" -delete
fi

# The source package, from the tree as it stands.
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
src=$cache/src
rm -rf "$src"
tools/copy_tree.sh "$src/zeblo-$version" "$build"
echo "== dpkg-source -b"
(cd "$src" && dpkg-source -b "zeblo-$version")

echo "== the chroot"
unpack "$deps"
enter_chroot
home=$root/home/$user
cp "$src/zeblo_$version.dsc" "$src/zeblo_$version.tar.xz" "$home/"
chown -R --reference="$home" "$home"

# Each build unpacks the source package afresh, as a builder gets it.
build_in_chroot() {
  local dir=$1 options=$2
  shift 2
  echo "== dpkg-buildpackage $* in $dir (DEB_BUILD_OPTIONS=$options)"
  as_user sh -c "cd ~ && rm -rf $dir && dpkg-source -x zeblo_$version.dsc $dir >/dev/null &&
    cd $dir && DEB_BUILD_OPTIONS='$options' dpkg-buildpackage -us -uc $*"
}
arch=$(in_chroot dpkg --print-architecture)
lint() {
  echo "== lintian $1"
  as_user lintian --fail-on error,warning --info "/home/$user/$1"
}

lint "zeblo_$version.dsc"
build_in_chroot default "parallel=$jobs" -b
lint "zeblo_${version}_$arch.changes"
build_in_chroot noopt "noopt parallel=$jobs" -b
lint "zeblo_${version}_$arch.changes"
build_in_chroot arm64 "nocheck parallel=$jobs" -a arm64 -Pnocheck -B
lint "zeblo_${version}_arm64.changes"
machine=$(as_user dpkg-deb -f "/home/$user/zeblo_${version}_arm64.deb" Architecture)
[ "$machine" = arm64 ] || { echo "the cross-built package is for $machine" >&2; exit 1; }

# What the builds made, for a look afterwards: the source package and the last build of each
# machine.
out=$cache/out
rm -rf "$out" && mkdir -p "$out"
cp "$home"/zeblo_"$version"* "$home"/zeblo-dbgsym_"$version"* "$out/"
echo "chroot builds passed; the packages are in $out"
