#!/usr/bin/env bash
# Puts the built VST3 and LV2 bundles where hosts look for them: ~/.vst3/Corvane.vst3 and ~/.lv2/Corvane.lv2, each
# replacing an earlier copy. Usage: install-plugins.sh [ARTEFACTS] (default build/Corvane_artefacts/Release, where
# scripts/build.sh puts them).
set -euo pipefail
cd "$(dirname "$0")/.."
artefacts=${1:-build/Corvane_artefacts/Release}
for bundle in "$artefacts/VST3/Corvane.vst3" "$artefacts/LV2/Corvane.lv2"; do
    if [ ! -d "$bundle" ]; then
        echo "install-plugins.sh: $bundle is missing: build first (bash scripts/build.sh)" >&2
        exit 1
    fi
done
install_bundle() { # BUNDLE FOLDER
    local target="$2/$(basename "$1")"
    mkdir -p "$2"
    rm -rf "$target.installing"
    cp -R "$1" "$target.installing"
    rm -rf "$target"
    mv "$target.installing" "$target"
    echo "installed $target"
}
install_bundle "$artefacts/VST3/Corvane.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Corvane.lv2" "$HOME/.lv2"
