#!/usr/bin/env bash
# Installs everything the project needs to build and test, from Debian packages.
set -euo pipefail
packages=(cmake g++ make libboost-dev libbdd-dev libgtest-dev googletest)
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# clang, when present, builds the reader's fuzz target; it is optional.
