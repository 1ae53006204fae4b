#!/usr/bin/env bash
# Builds the scene reader fuzzer (clang, libFuzzer, ASan + UBSan) and runs it for a bounded time.
#   scripts/fuzz-scene.sh [seconds, default 60] [more libFuzzer flags...]
# MF_FUZZ_BUILD names the build folder (default build-fuzz-scene). Not part of `make test`.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
build="${MF_FUZZ_BUILD:-$root/build-fuzz-scene}"

MF_WITH_FUZZ=1 "$root/scripts/install-deps.sh"
cmake -S "$root/fuzz/scene" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "${MF_FUZZ_JOBS:-4}" --target fuzz_scene

corpus="$build/corpus"
mkdir -p "$corpus" "$build/crashes"
cp -n "$root/fuzz/scene/seeds/"* "$corpus/"
# The data folder is the source tree's, so templates named by path may also load from files.
MF_ASSET_DIR="$root/data" "$build/fuzz_scene" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -dict="$root/fuzz/scene/scene.dict" -artifact_prefix="$build/crashes/" "$@" "$corpus"
