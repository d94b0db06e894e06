#!/usr/bin/env bash
# Removes what `cmake --install BUILD --prefix PREFIX` puts in place, under $DESTDIR when that
# is set, and nothing else: directories stay, since others may share them.
#   tools/uninstall.sh CMAKE BUILD PREFIX
# The files to remove are those an install of the same build places in a scratch directory,
# so the list follows the install rules as they stand and needs no earlier install's record.
set -eu
cmake=$1
build=$2
prefix=$3
case $prefix in
  /*) ;;
  *) prefix=$PWD/$prefix ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch "$cmake" --install "$build" --prefix "$prefix" >/dev/null

cd "$scratch"
find . ! -type d | LC_ALL=C sort | while IFS= read -r file; do
  installed=${DESTDIR-}${file#.}
  if [ -e "$installed" ] || [ -L "$installed" ]; then
    rm -f -- "$installed"
    echo "-- Removed: $installed"
  fi
done
