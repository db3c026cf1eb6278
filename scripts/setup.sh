#!/usr/bin/env bash
# Installs the Debian packages the build, tests and benchmarks need (idempotent).
set -euo pipefail
packages=(cmake g++ make clang libc++-dev libc++abi-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  openjdk-17-jdk-headless)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
