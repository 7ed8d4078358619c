#!/bin/sh
# Sets up, builds and starts the program.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -x build/app/Ortamir10 ]; then
  exec build/app/Ortamir10 "$@"
fi
# Until the windowed program exists, run what there is: the test suites.
echo "Ortamir10 is not built yet; running the test suites instead."
cd build && ctest --output-on-failure --parallel "$(nproc)"
