#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree and leaves the .deb in BUILD_DIR.
#   tools/build_deb.sh [BUILD_DIR]     (default: build)
# dpkg-buildpackage writes into debian/ and next to the tree it builds, so it builds a copy in
# BUILD_DIR/deb/zeblo; the .changes, .buildinfo and debug symbols stay in BUILD_DIR/deb.
# DEB_BUILD_OPTIONS=nocheck (with DEB_BUILD_PROFILES=nocheck) skips the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$build/deb

rm -rf "$out"
tools/copy_tree.sh "$out/zeblo" "$build"

(cd "$out/zeblo" && dpkg-buildpackage -us -uc -b)

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
cp "$out/zeblo_${version}_${arch}.deb" "$build/"
echo "built $build/zeblo_${version}_${arch}.deb"
