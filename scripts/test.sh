#!/usr/bin/env bash
# Installs the dependencies, builds everything (Release) and runs every test; then builds the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

JOBS="$(nproc)"
WERROR=OFF
if [ -n "${CI:-}" ]; then WERROR=ON; fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCUEHALL_WERROR="$WERROR"
cmake --build build -j"$JOBS"
# The server tests and the two-player run also run on PostgreSQL, in a throw-away cluster that
# scripts/with-postgres.sh makes in a temporary folder and removes afterwards.
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$JOBS"

if [ "${CUEHALL_SKIP_SANITIZERS:-}" != "1" ]; then
  # Built by clang with the libFuzzer harnesses (fuzz/) beside the unit tests: the libraries
  # compile once for both.
  CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCUEHALL_SANITIZE=ON -DCUEHALL_BUILD_BENCH=OFF \
    -DCUEHALL_WERROR="$WERROR" -DCUEHALL_FUZZ=ON
  cmake --build build-asan -j"$JOBS"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    bash scripts/with-postgres.sh ctest --test-dir build-asan --output-on-failure -j"$JOBS" -L unit
  # A smoke run of every fuzz harness (README, "Fuzzing"), on all cores.
  bash scripts/fuzz.sh "${CUEHALL_FUZZ_SECONDS:-60}" "$JOBS" build-asan
fi
