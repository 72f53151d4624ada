#!/usr/bin/env bash
# Peak resident memory of the program (docs/performance.md): `--version`, a headless x2
# cycle at 598x300, and one at 1920x1080 with Resolution 100, RUNS times each, on two
# cores as CI has them (Mesa's llvmpipe starts a rasterizer thread per core it may use).
#   bench/peak-rss.sh [PROGRAM [RUNS [CPUS]]]     defaults: build/qt/kelvorin 3 0,1
# Prints one Markdown row per case: the peaks in MiB, run after run.
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/qt/kelvorin}")"
runs="${2:-3}"
cpus="${3:-0,1}"
bench="$PWD/bench"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

peak() {  # MiB, one decimal
  (cd "$scratch" && taskset -c "$cpus" /usr/bin/time -f '%M' -o "$scratch/rss" "$program" "$@" > /dev/null)
  awk '{ printf "%.1f", $1 / 1024 }' "$scratch/rss"
}
row() {
  local name="$1" line="" i
  shift
  for ((i = 0; i < runs; i++)); do line+="${line:+, }$(peak "$@")"; done
  echo "| $name | $line |"
}

echo "| run ($program, cores $cpus) | peak resident MiB |"
echo "|---|---|"
row "--version" --version
row "x2 cycle, 598x300, Resolution 30" --headless --script "$bench/cycle-x2.kvs" --size 598x300
row "x2 cycle, 1920x1080, Resolution 100" --headless --script "$bench/cycle-x2-r100.kvs" --size 1920x1080
