#!/usr/bin/env bash
# Installs the Debian packages the build and the runs need, if any are missing (xvfb and
# xauth: play.sh's run on a virtual display where there is no screen; clang-14 and
# libclang-rt-14-dev: the fuzz build of scripts/fuzz.sh, as g++ has no libFuzzer).
set -euo pipefail
packages=(cmake g++ make pkg-config
  libbox2d-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libcli11-dev
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev libtinygltf-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
