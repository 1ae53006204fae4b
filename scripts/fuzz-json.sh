#!/usr/bin/env bash
# Builds the JSON reader fuzzer (clang, libFuzzer, ASan + UBSan) and runs it for a bounded time.
#   scripts/fuzz-json.sh [seconds, default 60] [more libFuzzer flags...]
# MF_FUZZ_BUILD names the build folder (default build-fuzz-json). Not part of `make test`.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
build="${MF_FUZZ_BUILD:-$root/build-fuzz-json}"

MF_WITH_FUZZ=1 "$root/scripts/install-deps.sh"
cmake -S "$root/fuzz/json" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_json

corpus="$build/corpus"
mkdir -p "$corpus" "$build/crashes"
cp -n "$root/fuzz/json/seeds/"* "$corpus/"
"$build/fuzz_json" -max_total_time="$seconds" -max_len=65536 -dict="$root/fuzz/json/json.dict" \
  -artifact_prefix="$build/crashes/" "$@" "$corpus"
