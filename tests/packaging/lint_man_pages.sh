#!/usr/bin/env bash
# Fails when groff (or mandoc, where installed) has anything to say about a man page.
set -u
status=0
for page in "$@"; do
  out=$(groff -ww -man -z "$page" 2>&1)
  if [ -n "$out" ]; then
    printf 'groff on %s:\n%s\n' "$page" "$out"
    status=1
  fi
  if command -v mandoc >/dev/null 2>&1; then
    if ! out=$(mandoc -T lint -W warning "$page" 2>&1) || [ -n "$out" ]; then
      printf 'mandoc on %s:\n%s\n' "$page" "$out"
      status=1
    fi
  fi
done
exit $status
