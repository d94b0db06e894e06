#!/usr/bin/env bash
# Fails on a hot or cold mark, a formatting difference (.clang-format) or a clang-tidy warning
# (.clang-tidy) in the program's sources, its tests and its benchmarks.
#   tools/check_static.sh [BUILD_DIR]   uses BUILD_DIR/compile_commands.json (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc)}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "tools/check_static.sh: no $build/compile_commands.json; configure first (make)" >&2
  exit 2
fi

mapfile -t sources < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
# The fuzz targets build only with clang's libFuzzer, in a tree of their own; tidy reads the
# others from this build's compile database.
mapfile -t units < <(find src tests bench -name '*.cpp' | sort)

# Code placement marks only move code about; a gain would be shown by a benchmark, and none is.
if grep -nE '(gnu::|__attribute__ *\(\( *)(cold|hot)\b' "${sources[@]}"; then
  echo "hot or cold marks above; leave placement to the compiler" >&2
  exit 1
fi

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

echo "clang-tidy: ${#units[@]} files (their headers through them)"
tidy_one() {
  local out
  # The build may be configured for GCC, whose warning options clang does not all know.
  if ! out=$(clang-tidy -p "$build" --quiet --warnings-as-errors="*" \
    --extra-arg=-Wno-unknown-warning-option "$1" 2>&1); then
    printf '%s\n' "$out"
    return 1
  fi
}
export -f tidy_one
export build
if ! printf '%s\0' "${units[@]}" | xargs -0 -P "$jobs" -I{} bash -c 'tidy_one "$1"' _ {}; then
  echo "clang-tidy found something; see above" >&2
  exit 1
fi
echo "static checks clean"
