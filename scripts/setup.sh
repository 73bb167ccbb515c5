#!/usr/bin/env bash
# Installs every Debian package the project needs, then configures and builds.
# Safe to run again: packages already present are not touched. Arguments are
# passed on to CMake's configure step (.ci/run gives -DMINATO_WERROR=ON).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${MINATO_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk
  libsdl2-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont
  libespeak-ng-dev espeak-ng-data libmecab-dev mecab-ipadic-utf8 open-jtalk-mecab-naist-jdic
  skkdic skkdic-extra
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libbenchmark-dev libxcb1-dev libzbar-dev zbar-tools libcsv-dev libzip-dev
  qt6-positioning-dev gpsd gpsd-clients
  desktop-file-utils appstream dpkg-dev lintian man-db
  clang-format clang-14 libclang-rt-14-dev
  mold ninja-build
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

CMAKE_ARGS=(-S "$ROOT" -B "$BUILD" $(bash "$ROOT/scripts/generator.sh" "$BUILD")
            -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
cmake "${CMAKE_ARGS[@]}"
cmake --build "$BUILD" -j"$(nproc)"
