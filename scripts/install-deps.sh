#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests use. Idempotent: only what is
# missing is installed, as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev fonts-wqy-microhei
  libbullet-dev librecast-dev
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev libcpp-httplib-dev
  xvfb xauth libgl1-mesa-dri
)
[ "${MF_WITH_FUZZ:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere than Debian (its npm then conflicts with Debian's): check the command.
if [ "${MF_WITH_NODE:-1}" = 1 ] && ! command -v npm >/dev/null; then missing+=(nodejs npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
