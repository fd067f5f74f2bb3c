#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   KERBSIDE_SANITIZE=1 scripts/test.sh   builds in build-sanitize with ASan and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
if [[ "${KERBSIDE_SANITIZE:-0}" == 1 ]]; then
  dir=build-sanitize
  flags=(-DKERBSIDE_SANITIZE=ON -DKERBSIDE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # use_tls=0 and the suppressions: see tests/lsan.supp (a fault of this toolchain's leak
  # checker with the GL driver's dynamic TLS, not of the game).
  export LSAN_OPTIONS="use_tls=0:suppressions=$PWD/tests/lsan.supp"
else
  dir=build
  flags=()
fi
cmake -S . -B "$dir" "${flags[@]}"
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
