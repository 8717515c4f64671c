#!/usr/bin/env bash
# Configures and builds Kestrin into build/ with Ninja. With --sanitize it
# goes to build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer,
# made by CMake's default generator (Unix Makefiles), so that the plain
# `cmake -S . -B b && cmake --build b` keeps building too. With --core-only it
# goes to build-core/: the core library and its tests alone, without Qt.
# The project's scripts build with warnings as errors; a plain cmake build
# (a packager's, another compiler's) only warns.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
generator=Ninja
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_WERROR=ON)
case "${1:-}" in
  --sanitize)
    dir=build-sanitize
    generator="Unix Makefiles"
    args=(-DCMAKE_BUILD_TYPE=Debug -DKESTRIN_SANITIZE=ON -DKESTRIN_BUILD_BENCH=OFF -DKESTRIN_WERROR=ON) ;;
  --core-only)
    dir=build-core
    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_CORE_ONLY=ON -DKESTRIN_WERROR=ON) ;;
esac
# A folder that another generator made is configured afresh.
cache=$dir/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "CMAKE_GENERATOR:INTERNAL=$generator" "$cache"; then
  rm -rf "$cache" "$dir/CMakeFiles"
fi
cmake -S . -B "$dir" -G "$generator" "${args[@]}" >/dev/null
# The build's own output (compiler errors included) goes to standard error,
# so callers that read the folder name from standard output still show it.
cmake --build "$dir" -j"$(nproc)" >&2
echo "$dir"
