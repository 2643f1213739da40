#!/usr/bin/env bash
# Checks that the C++ files a change touches are formatted by .clang-format. Usage: check-format.sh [BASE]
#
# The change is what the working tree holds beyond BASE: the committed difference, the uncommitted edits and the new
# files git does not ignore. Without BASE (and without CORVANE_FORMAT_BASE) it is the last commit against its first
# parent, which is what a clean clone in CI has to look at; a commit without a parent counts every file.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-${CORVANE_FORMAT_BASE:-}}
if [ -z "$base" ]; then
    base=$(git rev-parse --verify --quiet HEAD^1 || git hash-object -t tree /dev/null)
fi

mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- ; git ls-files --others --exclude-standard; } \
                     | grep -E '^(src|tests|bench|tools|fuzz)/.*\.(h|cpp)$' | sort -u)

if [ ${#files[@]} -eq 0 ]; then
    echo "format: no C++ files changed since $(git rev-parse --short "$base" 2>/dev/null || echo "$base")"
    exit 0
fi

failed=0
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" > /dev/null 2>&1; then
        echo "format: $file is not formatted (clang-format -i $file)"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "format: ${#files[@]} changed C++ file(s) follow .clang-format"
exit $failed
