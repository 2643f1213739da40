#!/usr/bin/env bash
# Compiles the C++ files a change touches, and the fuzz targets, with clang 14 to objects, with the flags of the fuzz
# and sanitizer tree (RelWithDebInfo, CORVANE_FUZZ_INSTRUMENT=ON): a line that the project's compiler takes but clang 14
# refuses fails here, also where only code generation sees it (such as an intrinsic called from a lambda inside a
# function built for another instruction set). The objects go to a scratch folder. Usage: check-clang14.sh [BASE]
#
# The change is found as check-format.sh finds it: the difference from BASE (or CORVANE_FORMAT_BASE, or the last
# commit's parent), the uncommitted edits and the new files. A changed header brings in the sources that include it.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-${CORVANE_FORMAT_BASE:-}}
if [ -z "$base" ]; then
    base=$(git rev-parse --verify --quiet HEAD^1 || git hash-object -t tree /dev/null)
fi

mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base" -- ; git ls-files --others --exclude-standard; } \
                       | grep -E '^(src|fuzz)/.*\.(h|cpp)$' | sort -u)

sources=(fuzz/*.cpp)
for file in "${changed[@]}"; do
    case "$file" in
        *.cpp) sources+=("$file") ;;
        *.h) mapfile -t -O "${#sources[@]}" sources < <(grep -rlF --include='*.cpp' "\"${file#src/}\"" src fuzz || true) ;;
    esac
done
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)

tree=build-clang14
mkdir -p "$tree"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ_INSTRUMENT=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_UNITY_BUILD=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > "$tree/configure.log" 2>&1 || { cat "$tree/configure.log"; exit 1; }

# The precompiled framework headers and the generated resource headers that the sources include.
ninja -C "$tree" CMakeFiles/Corvane.dir/cmake_pch.hxx.pch \
    resources/juce_binarydata_corvane_binary_data/JuceLibraryCode/BinaryData.h > /dev/null

objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT

python3 - "$tree/compile_commands.json" "$PWD" "$objects" "${sources[@]}" <<'PY'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

database, root, objects = sys.argv[1], sys.argv[2], sys.argv[3]
wanted = {os.path.join(root, f) for f in sys.argv[4:]}
commands = {}
for entry in json.load(open(database)):
    if entry["file"] in wanted:
        words = shlex.split(entry["command"])
        kept, skip = [], 0
        for word in words:  # the tree's own object and dependency file are left alone
            if skip:
                skip -= 1
            elif word in ("-o", "-MT", "-MF"):
                skip = 1
            elif word != "-MD":
                kept.append(word)
        words = kept + ["-o", os.path.join(objects, f"{len(commands)}.o")]
        commands[entry["file"]] = (entry["directory"], words)

def compile_one(item):
    file, (directory, words) = item
    result = subprocess.run(words, cwd=directory, capture_output=True, text=True)
    return file, result.returncode, result.stderr

failed = 0
with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
    for file, code, errors in pool.map(compile_one, sorted(commands.items())):
        if code != 0:
            failed += 1
            print(errors, end="")
print(f"clang 14: {len(commands) - failed} of {len(commands)} source file(s) compile")
sys.exit(1 if failed else 0)
PY
