#!/usr/bin/env bash
# Configures and builds into build/ (Release, Ninja). Usage: build.sh [JOBS] [TARGET...]: JOBS defaults to all cores
# (an empty JOBS too), and without targets everything is built.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
shift || true
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
# A tree configured earlier with another generator is configured afresh (its objects are rebuilt).
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
    rm -rf build/CMakeCache.txt build/CMakeFiles
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs" "${targets[@]}"
