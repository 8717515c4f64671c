#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The live tier starts
# its own X displays (Xvfb with openbox, fcitx5 with Mozc), so no desktop is
# needed. The pint tier checks the e-invoices against the official JP PINT
# rules when the validation folder (../shared/validation) is there. With
# --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer and
# the live tier is left to the plain run; with --core-only it is the core
# library and its tests alone (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=$(scripts/build.sh "$@" | tail -n 1)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
tiers=()
[ "${1:-}" = "--sanitize" ] && tiers=(--label-exclude live)
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" "${tiers[@]}"
