#!/bin/sh
# Installs the Debian packages KestrelDesk needs to build, test and run.
# Idempotent: when every package is present it only checks and returns.
set -eu

PACKAGES="
build-essential make cmake ninja-build pkg-config ccache git
libwxgtk3.2-dev libexpat1-dev zlib1g-dev libcurl4-openssl-dev libudev-dev libx11-dev
libgl-dev libglu1-mesa-dev libgl1-mesa-dri
libgtest-dev libgmock-dev libbenchmark-dev liblzf-dev
xvfb xauth x11-utils xdotool
python3 python3-crcmod python3-canmatrix python3-pycryptodome python3-numpy python3-pil openssl
clang libclang-rt-14-dev libtsan2
locales-all libxml2-utils unzip zip file pngcheck
xclip default-jdk-headless
openssl ca-certificates proj-bin
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "install-deps: installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
