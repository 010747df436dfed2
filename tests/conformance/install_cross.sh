#!/usr/bin/env bash
# Installs what the Windows build and the Wine comparison need: the i686 mingw-w64 compiler
# (posix threads), 32-bit Wine (through the i386 architecture) and the Liberation fonts.
set -euo pipefail
packages=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 fonts-liberation)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
