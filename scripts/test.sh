#!/bin/sh
# Sets up, builds and runs every test: the GoogleTest suites (unit, interop, gui,
# fuzz seed replays) with GCC, then short libFuzzer runs in a clang build.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

scripts/build.sh
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 900)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORTAMIR_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel
(cd build-fuzz && ctest --output-on-failure --parallel "$jobs" -L fuzz)
