#!/usr/bin/env bash
# Kelvorin set-up on Debian 12: installs the Debian packages that are missing, configures
# and builds, then starts the program (`run`) or runs every test (`test`).
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-run}"
build_dir="${KELVORIN_BUILD_DIR:-build}"

packages=(
  cmake ninja-build g++                                # the tool chain
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-extra      # the window and its narrow panel font
  libgl-dev libglu1-mesa-dev libegl-dev                # OpenGL 1.1, GLU, EGL headers
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0            # Mesa's software renderer, on screen and off
  libgtest-dev                                         # unit tests
  xvfb xauth                                           # the window's own test runs on a virtual display
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j2

case "$mode" in
  run) exec "$build_dir/qt/kelvorin" ;;
  test) ctest --test-dir "$build_dir" --output-on-failure -j2 ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
