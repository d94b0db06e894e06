#!/usr/bin/env bash
# Runs each fuzz target for a bounded time over its seed corpus and reports its executions.
#   tools/run_fuzzers.sh BUILD_DIR SECONDS
# New inputs found go to BUILD_DIR/corpus/TARGET, crashes to BUILD_DIR/crash-*; the checked-in
# seeds are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}

run() {
  local target=$1 max_len=$2
  shift 2
  local work="$build/corpus/$target" log="$build/$target.log"
  mkdir -p "$work"
  echo "== $target: $seconds s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$build/" "$work" "$@" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$target found a fault; the input is in $build/" >&2
    return 1
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$log"
}

run listing_fuzzer 8192 fuzz/corpus/listing examples
run number_fuzzer 64 fuzz/corpus/number
run fonview_fuzzer 8192 fuzz/corpus/fonview
