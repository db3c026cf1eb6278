#!/usr/bin/env bash
# The main job: builds the headless runner and plays the demo script, printing the trace.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target dravolincase-headless >/dev/null
./build/dravolincase-headless --script demo/demo.script
