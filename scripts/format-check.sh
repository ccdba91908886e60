#!/usr/bin/env bash
# Fails when a C++ file of the repository does not follow .clang-format (names them).
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! out="$(clang-format --dry-run -Werror "${files[@]}" 2>&1)"; then
  grep -oE '^[^:]+\.(cpp|h|hpp|cc):' <<<"$out" | sort -u | sed 's/:$//; s/^/format: does not follow .clang-format: /' >&2
  echo "format: run scripts/format-check.sh --fix and look at the change." >&2
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
