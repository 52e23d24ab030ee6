#!/usr/bin/env bash
# Applies the house style (.clang-format) to every C++ file in git, or checks
# it with --check (what .ci/run does): prints the files that would change.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp')
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then echo "not formatted: $f"; bad=1; fi
  done
  [ $bad -eq 0 ] && echo "format: ${#files[@]} files in the house style"
  exit $bad
fi
clang-format -i "${files[@]}"
