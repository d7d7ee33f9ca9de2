#!/usr/bin/env bash
# Installs everything the project needs to build and test, from Debian packages.
set -euo pipefail
packages=(cmake g++ make libboost-dev libbdd-dev libgtest-dev googletest clang clang-format)
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
updated=
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ -z "$updated" ]; then $SUDO apt-get update -qq; updated=1; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
}
install_missing "${packages[@]}"
# The CI build (scripts/test.sh) and the fuzz build (scripts/fuzz.sh) link
# libFuzzer and the sanitizer runtimes, which come with the clang runtime
# package of the installed clang's version (libclang-rt-14-dev on Debian 12).
clang_major=$(clang++ -dumpversion | cut -d. -f1)
install_missing "libclang-rt-$clang_major-dev"
