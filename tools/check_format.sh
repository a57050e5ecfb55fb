#!/usr/bin/env bash
# Fails, naming the files, when any C++ file in the repository differs from what .clang-format makes of it.
# Debian's clang-format (tools/deps.sh installs it): other versions may lay out a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$log"; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$log" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "to mend: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
  exit 1
fi
