#!/usr/bin/env bash
# Replays the golden test's seeded matches and stores their digests in
# tests/game/match/golden/golden-hashes.txt; commit that file with the change that moved them.
#   scripts/update-golden.sh        (BUILD names the build folder, default build)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target test_game_match_golden
bin="$build/tests/game/match/golden/test_game_match_golden"
# One process per seed, as CTest runs them: no state carries from one match to the next.
for test in $("$bin" --gtest_list_tests --gtest_filter='Seeds/GoldenMatch.*' | sed -n 's/^  PlaysItsStoredMatch\/\(Seed[0-9]*\).*/\1/p'); do
  MF_UPDATE_GOLDEN=1 "$bin" --gtest_filter="Seeds/GoldenMatch.PlaysItsStoredMatch/$test" --gtest_brief=1 >/dev/null
done
git -C "$root" --no-pager diff --stat -- tests/game/match/golden/golden-hashes.txt
grep -v '^#' "$root/tests/game/match/golden/golden-hashes.txt"
