#!/usr/bin/env bash
# Installs what is missing, builds and starts the game. Arguments go to kerbside.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)" --target kerbside
exec build/src/app/kerbside "$@"
