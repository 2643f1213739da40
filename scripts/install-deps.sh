#!/usr/bin/env bash
# Installs what building, running and testing Corvane needs on Debian 12 (run as root). Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format patch
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libflac-dev libvorbis-dev libogg-dev libgtk-3-dev libwebkit2gtk-4.0-dev libcurl4-openssl-dev
    lv2-dev ladspa-sdk
    googletest libgtest-dev libbenchmark-dev
    espeak-ng sox
    xvfb openbox scrot x11-utils x11-xserver-utils xdotool wmctrl
    jalv jackd2 ecasound python3-numpy serdi ardour lilv-utils
    clang libclang-rt-14-dev
    locales
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The embedded typefaces come from the npm registry at the versions that resources/fonts/package-lock.json pins
# (Debian's npm when none is on the PATH); they are installed again only when the lock file has changed.
if ! command -v npm >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends nodejs npm
fi
fonts="$(dirname "$0")/../resources/fonts"
if ! cmp -s "$fonts/package-lock.json" "$fonts/node_modules/.installed-lock.json"; then
    npm ci --prefix "$fonts" --ignore-scripts --no-audit --no-fund
    cp "$fonts/package-lock.json" "$fonts/node_modules/.installed-lock.json"
fi

# A decimal-comma locale, so the tests can check that texts do not depend on the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not build the de_DE.UTF-8 locale"
fi
