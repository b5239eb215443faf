#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and runs the bundled
# example project in console mode. The files land in out/orders.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bm_install_missing

build="$bm_root/build-release"
cmake -S "$bm_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRINDLEMARK_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(bm_jobs)"

out="$bm_root/out/orders"
mkdir -p "$out"
"$build/brindlemark" -c "$bm_root/examples/orders.xmlpr" --out "$out"
echo
echo "The program is $build/brindlemark; the example's files are in $out:"
ls "$out"
