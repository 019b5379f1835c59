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
problems=0
while IFS= read -r -d '' file; do
    if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "not in the house format: $file"
        problems=$((problems + 1))
    fi
done < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ "$problems" -eq 0 ] || { echo "$problems file(s); fix each with: clang-format -i FILE"; exit 1; }
