#!/usr/bin/env bash
# Every C++ file of the tree in the house format (.clang-format at the top): one line per file that is not,
# and a non-zero exit. Fix a file with: clang-format -i FILE
set -uo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
    echo "clang-format is missing (Debian package clang-format)"
    exit 2
fi
# One run over every file; clang-format names each place that it would change as FILE:LINE:COLUMN.
mapfile -d '' files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
report=$("$format" --dry-run --Werror "${files[@]}" 2>&1 >/dev/null)
status=$?
bad=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
    printf 'not in the house format: %s\n' $bad
    echo "fix each with: clang-format -i FILE"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    printf '%s\n' "$report"
    exit 1
fi
