#!/usr/bin/env bash
# Kelvorin set-up on Debian 12: installs the Debian packages that are missing, configures
# and builds, then starts the program (`run`), runs every test (`test`) or makes the Debian
# package (`package`).
#
# `run` builds the program alone in build-run/; `package` makes a release build in build-package/
# and the .deb from it; `test` runs three builds in turn and stops at the first failure:
#   build/       the program and every test (unit, pictures, window under Xvfb, scripts, long run)
#   build-asan/  the whole program (the Qt window, the entry, the headless runner) and its
#                tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   build-fuzz/  the fuzzers (clang's libFuzzer), each for KELVORIN_FUZZ_SECONDS (default 60)
# and ends with each stage's wall time, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-run}"
case "$mode" in
  run | test | package) ;;
  *) echo "usage: $0 [run|test|package]" >&2; exit 2 ;;
esac

packages=(
  cmake ninja-build g++                                # the tool chain
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-extra      # the window and its narrow panel font
  libgl-dev libglu1-mesa-dev libegl-dev                # OpenGL 1.1, GLU, EGL headers
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0            # Mesa's software renderer, on screen and off
  pkg-config libavcodec-dev libavformat-dev libswscale-dev libavutil-dev  # recordings: H.264 in MP4
  nlohmann-json3-dev                                   # JSON: the dump, tool descriptions, the live link's messages
  qt6-svg-dev qt6-charts-dev libqt6opengl6-dev         # its Gantt chart as SVG, its sweep (Charts' CMake files want Qt OpenGL's)
  libmosquitto-dev                                     # the MQTT link (libmosquitto)
)
if [ "$mode" = test ]; then
  packages+=(
    libgtest-dev                                       # unit tests
    libcsv-dev                                         # the exported events read back as strict CSV
    python3                                            # the state dump read back by Python's json module
    xvfb xauth                                         # the window's own tests run on a virtual display
    clang libclang-rt-14-dev                           # fuzzers and their sanitizers
    desktop-file-utils appstream man-db                # the install test checks the menu entry, metainfo, manual
    dpkg-dev file lintian                              # ... and the package, as Debian's checker sees it
    mosquitto mosquitto-clients                        # the link's tests: an MQTT broker and its command-line clients
    python3-paho-mqtt                                  # ... Python's MQTT client (for /usr/bin/python3)
    socat openssl                                      # ... a TCP peer, and the CA of the TLS test
    python3                                            # the example controller against the program, by pipe and TCP
  )
fi
if [ "$mode" = package ]; then
  packages+=(dpkg-dev file)                            # Debian's hardening flags; CPack's dpkg-shlibdeps
fi

# The test command's stages and their wall times, printed as it ends, however it ends.
stage_names=() stage_times=() stage_name="" stage_start=0
stage() {
  stage_end
  stage_name="$1" stage_start=$SECONDS
}
stage_end() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name") stage_times+=($((SECONDS - stage_start)))
  fi
  stage_name=""
}
stage_report() {
  local status=$? i t
  [ "$mode" = test ] || return 0
  local failed="$stage_name"
  stage_end
  echo "== wall time of each stage"
  for i in "${!stage_names[@]}"; do
    t=${stage_times[$i]}
    printf '   %-10s %5d s  %3d:%02d%s\n' "${stage_names[$i]}" "$t" $((t / 60)) $((t % 60)) \
      "$([ "$status" -ne 0 ] && [ "${stage_names[$i]}" = "$failed" ] && echo "  (failed here)")"
  done
  printf '   %-10s %5d s  %3d:%02d\n' total "$SECONDS" $((SECONDS / 60)) $((SECONDS % 60))
  return "$status"
}
trap stage_report EXIT
stage packages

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

if [ "$mode" = run ]; then
  # The program alone, in a folder of its own: it needs none of the test packages, and
  # the test build's cache (tests on) is never switched back and forth with this one.
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORIN_WITH_QT=ON -DBUILD_TESTING=OFF \
    -DKELVORIN_BENCH=OFF
  cmake --build build-run -j2 --target kelvorin
  exec build-run/qt/kelvorin
fi

if [ "$mode" = package ]; then
  # A release build of its own, installed under /usr as the package lays it out, with
  # Debian's hardening flags (CMakeLists.txt reads them from dpkg-buildflags).
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVORIN_WITH_QT=ON -DBUILD_TESTING=OFF \
    -DKELVORIN_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
  cmake --build build-package -j2
  rm -f build-package/kelvorin_*.deb
  (cd build-package && cpack -G DEB)
  deb=$(ls build-package/kelvorin_*.deb)
  echo "== $deb"
  if command -v lintian > /dev/null; then
    # Debian's checker, down to its pedantic tags: nothing printed is a clean package.
    lintian --pedantic --display-info "$deb" 2> /dev/null || true
  fi
  echo "Install it with: sudo apt install ./$deb"
  exit 0
fi

stage plain
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORIN_WITH_QT=ON -DBUILD_TESTING=ON
cmake --build build -j2

echo "== every test"
ctest --test-dir build --output-on-failure -j2

stage sanitized
echo "== the whole program under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORIN_SANITIZE=ON -DKELVORIN_WITH_QT=ON \
  -DKELVORIN_BENCH=OFF
cmake --build build-asan -j2
# The window tests run under xvfb-run and the scripts through the real program, as in
# build/. The long run is the plain build's: under the sanitizers it would take most of an
# hour (and the window soak is the plain build's too: see tests/qt/CMakeLists.txt).
ctest --test-dir build-asan --output-on-failure -j2 -LE longrun

stage fuzzers
echo "== fuzzers, ${KELVORIN_FUZZ_SECONDS:-60} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORIN_FUZZ=ON \
  -DKELVORIN_WITH_QT=OFF -DKELVORIN_BENCH=OFF -DBUILD_TESTING=OFF -DKELVORIN_FUZZ_SECONDS="${KELVORIN_FUZZ_SECONDS:-60}"
cmake --build build-fuzz -j2
ctest --test-dir build-fuzz --output-on-failure -L fuzz
