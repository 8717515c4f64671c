#!/usr/bin/env bash
# Configures and builds Kestrin into build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  args=(-DCMAKE_BUILD_TYPE=Debug -DKESTRIN_SANITIZE=ON -DKESTRIN_BUILD_BENCH=OFF)
fi
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
# The build's own output (compiler errors included) goes to standard error,
# so callers that read the folder name from standard output still show it.
cmake --build "$dir" -j"$(nproc)" >&2
echo "$dir"
