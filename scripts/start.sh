#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from its program folder in the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)" --target merkant
exec "$BUILD/program/merkant" "$@"
