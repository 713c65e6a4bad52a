#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format and the rules in .clang-format.
#   scripts/format.sh           rewrites every tracked .h/.cpp file in place
#   scripts/format.sh --check   lists the files that differ from the rules and exits 1 if there are any
# Generated tables (*/generated/*) are left as their generators write them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$VOZIZU_ROOT"

command -v clang-format >/dev/null || die "clang-format not found (scripts/setup.sh installs it)"

mapfile -t files < <(git ls-files '*.h' '*.cpp' | grep -v '/generated/')

if [ "${1:-}" = "--check" ]; then
  # clang-format names each file that would change in a "code should be clang-formatted" diagnostic.
  differing=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 40 -P "$(nproc)" clang-format --style=file --dry-run 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*code should be clang-formatted.*/\1/p' | sort -u)
  if [ -n "$differing" ]; then
    log "$(printf '%s\n' "$differing" | wc -l) files differ from .clang-format (run scripts/format.sh):"
    printf '  %s\n' $differing
    exit 1
  fi
  log "every file follows .clang-format"
  exit 0
fi

printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --style=file -i
log "formatted ${#files[@]} files"
