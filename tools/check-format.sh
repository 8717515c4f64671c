#!/bin/sh
# Fails, naming the files, when a C++ source of the project is not laid out
# as the project's .clang-format says (clang-format --dry-run --Werror). The
# fixture trees of the layer check are test data, not sources.
set -u
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find src tests bench tools -name '*.cpp' -o -name '*.h')
fi
files=$(echo "$files" | grep -v '^tests/fixtures/' | sort)
bad=
for file in $files; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad="$bad $file"
done
if [ -n "$bad" ]; then
  echo "check-format: not formatted (run clang-format -i on them):$bad" >&2
  exit 1
fi
echo "check-format: $(echo "$files" | wc -l) files formatted"
