#!/usr/bin/env bash
# Builds the game library, the runner and the engine and game tests with clang and libc++
# (warnings are errors; GoogleTest built here from its packaged source, since the installed
# one is for libstdc++), runs those tests, then checks that the demo plays there exactly as on
# the GCC build in build/: the same trace and the same store file, each from a fresh store.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

cmake -S . -B build-libcxx -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
  -DBUILD_TESTING=ON -DDRAVOLIN_GTEST_SOURCE=/usr/src/googletest -DDRAVOLIN_BENCH=OFF -DDRAVOLIN_JVM_TEST=OFF
cmake --build build-libcxx -j"$jobs" --target game dravolincase dravolincase-headless engine_tests game_tests
# A cache left with other flags would compare the GCC build with itself.
for program in dravolincase-headless tests/game_tests; do
  if ! ldd "build-libcxx/$program" | grep -q 'libc++\.so'; then
    echo "libcxx-check: build-libcxx/$program is not linked against libc++" >&2
    exit 1
  fi
done
# What a standard library's streams make of a failed read or a full pipe must not change a run.
ctest --test-dir build-libcxx --output-on-failure -j"$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# Each from a fresh store at the same path, so that only the standard library differs.
for build in build build-libcxx; do
  rm -rf "$work/store"
  mkdir "$work/store"
  "./$build/dravolincase-headless" --script demo/demo.script --store "$work/store/settings.txt" \
    >"$work/$build.trace"
  cp "$work/store/settings.txt" "$work/$build.store"
done
for what in trace store; do
  if ! cmp -s "$work/build.$what" "$work/build-libcxx.$what"; then
    echo "libcxx-check: the demo's $what differs between the GCC and the libc++ runner:" >&2
    diff "$work/build.$what" "$work/build-libcxx.$what" | head -20 >&2 || true
    status=1
  fi
done
if ((status)); then exit 1; fi
echo "libcxx-check: the demo plays the same with libc++"
