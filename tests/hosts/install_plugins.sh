#!/usr/bin/env bash
# Installs the built bundles into a home of its own with scripts/install-plugins.sh (twice: the second run replaces
# the first) and checks that they land where hosts look: the VST3 bundle with its library under ~/.vst3, and the LV2
# bundle under ~/.lv2, where an LV2 host's discovery (lilv's lv2ls and lv2info, on their default search path) finds
# the plug-in.
#
#   install_plugins.sh ARTEFACTS PLUGIN_URI
#
# Exits 77 (skipped) only when lilv's tools are not installed; scripts/install-deps.sh installs them.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: install_plugins.sh ARTEFACTS PLUGIN_URI" >&2
    exit 2
fi
artefacts=$1
plugin_uri=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if ! command -v lv2ls >/dev/null || ! command -v lv2info >/dev/null; then
    echo "lv2ls or lv2info is not installed (lilv-utils): skipped"
    exit 77
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for run in first second; do
    HOME=$home bash "$here/../../scripts/install-plugins.sh" "$artefacts"
done

library="$home/.vst3/Corvane.vst3/Contents/x86_64-linux/Corvane.so"
if [ ! -f "$library" ]; then
    echo "FAIL: no $library" >&2
    exit 1
fi
if ! HOME=$home env -u LV2_PATH lv2ls | grep -qxF "$plugin_uri"; then
    echo "FAIL: lv2ls does not list $plugin_uri" >&2
    exit 1
fi
# The plug-in's own bundle is the first one listed (its user interface names the same one again).
bundle=$(HOME=$home env -u LV2_PATH lv2info "$plugin_uri" | sed -n 's/^[[:space:]]*Bundle:[[:space:]]*//p' | head -n 1)
if [ "$bundle" != "file://$home/.lv2/Corvane.lv2/" ]; then
    echo "FAIL: lv2info finds the plug-in in '$bundle', not in $home/.lv2/Corvane.lv2" >&2
    exit 1
fi
if ls "$home/.lv2" "$home/.vst3" | grep -q installing; then
    echo "FAIL: a half-installed copy is left over" >&2
    exit 1
fi
echo "lv2ls lists $plugin_uri from $bundle"
