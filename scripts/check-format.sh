#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format writes it; prints the files that are not.
# To lay them out: git ls-files '*.cpp' '*.hpp' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."
# The file list comes from git: a failed or empty list is an error, never a pass over no files.
for tool in git clang-format-14; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-format.sh: $tool is missing (bash scripts/install-deps.sh test installs it)" >&2
    exit 1
  fi
done
if ! list=$(git ls-files '*.cpp' '*.hpp'); then
  echo "check-format.sh: git ls-files failed: the C++ layout is checked in a git checkout only" >&2
  exit 1
fi
if [[ -z $list ]]; then
  echo "check-format.sh: git ls-files lists no C++ files: nothing to check" >&2
  exit 1
fi
mapfile -t files <<<"$list"
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2>/dev/null; then
  echo "These files are not laid out as .clang-format writes them:" >&2
  for file in "${files[@]}"; do
    clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1 || echo "  $file" >&2
  done
  exit 1
fi
echo "C++ layout: ${#files[@]} files as .clang-format writes them"
