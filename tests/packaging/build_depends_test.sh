#!/usr/bin/env bash
# debian/control's Build-Depends and tools/deps.sh name the same packages for the package
# build: those only the test suite needs under <!nocheck>, the others without a profile.
#   build_depends_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
deps=$source_dir/tools/deps.sh

# What dpkg-buildpackage and Debian bring without being asked: build-essential (with make and
# dpkg-dev), debhelper through debhelper-compat, ncurses-base as an essential package, and
# lintian, which checks the package after its build.
implied='build-essential make dpkg-dev debhelper lintian ncurses-base'
without_implied() { grep -vxF -f <(tr ' ' '\n' <<<"$implied") | sort -u; }

all=$(bash "$deps" packages deb | without_implied)
always=$(DEB_BUILD_OPTIONS=nocheck bash "$deps" packages deb | without_implied)
tests_only=$(comm -23 <(echo "$all") <(echo "$always"))

# Build-Depends as "name profile" lines; an architecture qualifier and a version are left out.
control=$(awk '
  /^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); }
  field && /^[^ \t#]/ && !/^Build-Depends:/ { field = 0 }
  field && !/^#/ { print }' "$source_dir/debian/control" | tr ',' '\n' | awk '
  NF { name = $1; sub(/:.*/, "", name); profile = ($0 ~ /<!nocheck>/) ? "nocheck" : "-"
       if (name != "debhelper-compat") print name, profile }')
control_always=$(awk '$2 == "-" { print $1 }' <<<"$control" | sort -u)
control_tests=$(awk '$2 == "nocheck" { print $1 }' <<<"$control" | sort -u)

status=0
compare() {
  if [ "$2" != "$3" ]; then
    echo "$1 differ (< tools/deps.sh, > debian/control):"
    diff <(echo "$2") <(echo "$3") | grep '^[<>]'
    status=1
  fi
}
compare "the packages every build needs" "$always" "$control_always"
compare "the packages the tests need (<!nocheck>)" "$tests_only" "$control_tests"
exit $status
