#!/usr/bin/env bash
# Renders every screen and printed form of a sample document into screens/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
QT_QPA_PLATFORM=offscreen build/tools/kestrin_screens "${1:-screens}"
