#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and checks that both programs and both man
# pages land where a user looks for them, and that the installed programs run; then that the
# uninstall removes all of it and nothing else, under DESTDIR and without.
#   check_install.sh CMAKE BUILD_DIR VERSION [EMULATOR]
# EMULATOR runs the programs of a cross build.
set -eu
cmake=$1
build=$2
version=$3
uninstall=$(dirname "$0")/../../tools/uninstall.sh
emulator=${4-}
prefix=$(mktemp -d)
stage=$(mktemp -d)
trap 'rm -rf "$prefix" "$stage"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
for file in bin/zeblo bin/fonview; do
  [ -x "$prefix/$file" ] || { echo "missing or not executable: $file"; status=1; }
done
for file in share/man/man1/zeblo.1 share/man/man1/fonview.1; do
  [ -s "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
[ $status -eq 0 ] || exit $status

$emulator "$prefix/bin/zeblo" --version | grep -qx "ZEBLO Version $version" || { echo "zeblo does not run"; exit 1; }
$emulator "$prefix/bin/fonview" --help | grep -q '^Usage: fonview' || { echo "fonview does not run"; exit 1; }

# --- Uninstall. A file of the user's own beside ours stays, and so do the directories. The
# same prefix staged under DESTDIR is another install: removing one leaves the other.
# Lists the files under a directory, one a line.
files_under() { (cd "$1" && find . ! -type d | LC_ALL=C sort); }
echo mine >"$prefix/bin/mine"
DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" >/dev/null
installed=$(files_under "$prefix")

DESTDIR=$stage bash "$uninstall" "$cmake" "$build" "$prefix" >/dev/null
left=$(files_under "$stage")
[ -z "$left" ] || { printf 'left in DESTDIR after uninstall:\n%s\n' "$left"; exit 1; }
[ "$(files_under "$prefix")" = "$installed" ] ||
  { echo "uninstall under DESTDIR touched the prefix itself"; exit 1; }

env -u DESTDIR bash "$uninstall" "$cmake" "$build" "$prefix" >/dev/null
left=$(files_under "$prefix")
[ "$left" = ./bin/mine ] || { printf 'left after uninstall (only ./bin/mine should be):\n%s\n' "$left"; exit 1; }
[ -d "$prefix/share/man/man1" ] || { echo "uninstall removed a directory"; exit 1; }
