#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: when
# everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang clang-format pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev librsvg2-common
  fonts-dejavu-core fonts-noto-core
  libopenal-dev libopenal1
  # the sounds are Ogg Vorbis: the generator encodes them (libvorbis), the game decodes them
  # (stb_vorbis: a decoder only, a third of libvorbis in the page)
  libvorbis-dev libogg-dev libstb-dev
  libsqlite3-dev
  # several server nodes through Redis: the client library, and the server the cluster tests start
  libhiredis-dev redis-server
  # the digests of the tokens the server issues (SHA-256)
  libssl-dev
  libboost-dev libmsgpack-cxx-dev
  libcurl4-openssl-dev libpng-dev
  nlohmann-json3-dev libcli11-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libclang-rt-14-dev
  xvfb xauth
  python3
  # the browser build (scripts/web.sh) and its tests: the compiler, what fetches and builds
  # the libraries' source packages, and the browser the tests drive
  emscripten dpkg-dev tcl xz-utils
  chromium node-ws
  # the page's files are served precompressed: brotli beside gzip
  brotli
  # the page's fonts cut to the letters the game shows (hb-subset)
  libharfbuzz-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO="sudo"; else
    echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
