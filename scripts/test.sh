#!/usr/bin/env bash
# Builds everything and runs every test: normally, as a user's Release build, under the
# address and undefined-behaviour sanitizers, and (engine and game tests) under the thread
# sanitizer; and the game and runner with clang and libc++, whose demo must play as GCC's.
# Warnings are errors here, and only here. JOBS limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
./scripts/libcxx-check.sh

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DDRAVOLIN_WERROR=ON
cmake --build build-release -j"$jobs"
ctest --test-dir build-release --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDRAVOLIN_SANITIZE=ON -DDRAVOLIN_WERROR=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_TSAN=ON -DDRAVOLIN_WERROR=ON \
  -DDRAVOLIN_JVM_TEST=OFF -DDRAVOLIN_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target engine_tests game_tests
# Without address randomisation: GCC 12's thread sanitizer fails to start on kernels that
# randomise with more bits than it expects.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  setarch "$(uname -m)" -R ctest --test-dir build-tsan --output-on-failure -j"$jobs"
