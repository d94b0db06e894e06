#!/usr/bin/env bash
# Checks the package that tools/build_deb.sh built: lintian on the .deb and the .changes (no
# error, no warning), the files it holds, and an install and a removal with dpkg in a scratch
# root, where the installed programs must run.
#   tools/check_deb.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=$build/zeblo_${version}_${arch}.deb
changes=$build/deb/zeblo_${version}_${arch}.changes

echo "== lintian"
lintian --fail-on error,warning --info "$changes"

echo "== $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
mapfile -t files < <(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
status=0
for want in /usr/bin/zeblo /usr/bin/fonview /usr/share/man/man1/zeblo.1.gz \
  /usr/share/man/man1/fonview.1.gz /usr/share/bash-completion/completions/zeblo \
  /usr/share/bash-completion/completions/fonview /usr/share/doc/zeblo/copyright; do
  printf '%s\n' "${files[@]}" | grep -qx "$want" || { echo "the package lacks $want"; status=1; }
done
[ $status -eq 0 ] || exit 1

echo "== dpkg --root"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# The scratch root has none of the libraries the package depends on; the programs run with
# this machine's.
dpkg --root="$root" --force-depends --force-not-root -i "$deb"
dpkg --root="$root" -L zeblo
"$root/usr/bin/zeblo" --version | grep -qx "ZEBLO Version ${version%-*}" ||
  { echo "zeblo does not run"; exit 1; }
"$root/usr/bin/fonview" --help | grep -q '^Usage: fonview' ||
  { echo "fonview does not run"; exit 1; }
dpkg --root="$root" --force-not-root -r zeblo
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
if [ -n "$left" ]; then
  printf 'left behind after removal:\n%s\n' "$left"
  exit 1
fi
echo "package checks passed"
