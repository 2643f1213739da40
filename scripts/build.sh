#!/usr/bin/env bash
# Configures and builds everything into build/ (Release, Ninja). Usage: build.sh [JOBS] (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
# A tree configured earlier with another generator is configured afresh (its objects are rebuilt).
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
    rm -rf build/CMakeCache.txt build/CMakeFiles
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
