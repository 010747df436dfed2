#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, only those missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libffi-dev libpng-dev libjpeg-dev libgtest-dev libgmock-dev
          libbenchmark-dev libfreetype-dev libfontconfig-dev fontconfig fonts-liberation libx11-dev xvfb
          libhwy-dev python3 clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
