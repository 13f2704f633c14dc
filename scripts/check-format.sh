#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format writes it; prints the files that are not.
# To lay them out: git ls-files '*.cpp' '*.hpp' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2>/dev/null; then
  echo "These files are not laid out as .clang-format writes them:" >&2
  for file in "${files[@]}"; do
    clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1 || echo "  $file" >&2
  done
  exit 1
fi
echo "C++ layout: ${#files[@]} files as .clang-format writes them"
