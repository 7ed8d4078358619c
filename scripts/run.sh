#!/bin/sh
# Sets up, builds and starts the windowed program Ortamir10.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/app/Ortamir10 "$@"
