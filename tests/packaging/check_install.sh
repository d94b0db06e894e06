#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and checks that both programs and both man
# pages land where a user looks for them, and that the installed programs run.
#   check_install.sh CMAKE BUILD_DIR VERSION
set -eu
cmake=$1
build=$2
version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
for file in bin/zeblo bin/fonview; do
  [ -x "$prefix/$file" ] || { echo "missing or not executable: $file"; status=1; }
done
for file in share/man/man1/zeblo.1 share/man/man1/fonview.1; do
  [ -s "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
[ $status -eq 0 ] || exit $status

"$prefix/bin/zeblo" --version | grep -qx "ZEBLO Version $version" || { echo "zeblo does not run"; exit 1; }
"$prefix/bin/fonview" --help | grep -q '^Usage: fonview' || { echo "fonview does not run"; exit 1; }
