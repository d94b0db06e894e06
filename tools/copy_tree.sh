#!/usr/bin/env bash
# Copies the tree as a developer has it, uncommitted changes too, into DEST: without build
# trees, .git and what an earlier package build left in debian/.
#   tools/copy_tree.sh DEST [BUILD_DIR]     (BUILD_DIR: a build tree by another name, left out too)
set -euo pipefail
cd "$(dirname "$0")/.."
dest=$1
build=${2:-build}
mkdir -p "$dest"
tar -c --exclude='./build' --exclude='./build-*' --exclude="./${build#./}" --exclude=./.git \
  --exclude=./.cache --exclude='./obj-*' \
  --exclude=./debian/zeblo --exclude=./debian/.debhelper --exclude=./debian/files \
  --exclude='./debian/*.substvars' --exclude=./debian/debhelper-build-stamp \
  --exclude=./debian/tmp . | tar -x -C "$dest"
