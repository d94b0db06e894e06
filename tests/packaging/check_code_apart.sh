#!/usr/bin/env bash
# Checks what keeps the set-up screen off a command-line run's memory: zeblo's code for the
# screen lies in a section of its own (command_line_first.ld), and nothing of the screen's
# library runs at start-up, which would fault its pages in on every run.
#   check_code_apart.sh ZEBLO SCREEN_LIBRARY
set -u
zeblo=$1
library=$2
status=0
if ! readelf -SW "$zeblo" | grep -q '\.text\.apart'; then
  echo "$zeblo has no .text.apart: the layout script was not applied"
  status=1
fi
initializers=$(nm --defined-only "$library" 2>/dev/null | grep -E ' _GLOBAL__sub_I_' || true)
if [ -n "$initializers" ]; then
  echo "the set-up screen's library runs code at start-up (a static object with a destructor?):"
  echo "$initializers"
  status=1
fi
exit $status
