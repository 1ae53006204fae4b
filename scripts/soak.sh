#!/usr/bin/env bash
# Plays N seeded offline matches headless in the sanitizer build, in parallel, and reports every
# seed that crashed, drew a sanitizer report or did not end by itself, with the command replaying it.
#   scripts/soak.sh [N, default 200]
# MF_SOAK_FIRST_SEED (default 1), MF_SOAK_JOBS (default: the cores), MF_SOAK_FRAMES (the cap a
# match must end within, default 36000 = 10 minutes of match time), MF_SOAK_TIMEOUT (wall
# seconds before a match counts as hung, default 1800), MF_SOAK_BUILD (default build-san,
# configured and built with -DMF_SANITIZE=ON when it has no game yet).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
count="${1:-200}"
first="${MF_SOAK_FIRST_SEED:-1}"
jobs="${MF_SOAK_JOBS:-$(nproc)}"
frames="${MF_SOAK_FRAMES:-36000}"
limit="${MF_SOAK_TIMEOUT:-1800}"
build="${MF_SOAK_BUILD:-$root/build-san}"
case "$count$first$jobs$frames$limit" in
  *[!0-9]*) echo "soak: N and the MF_SOAK_* numbers take whole numbers" >&2; exit 2 ;;
esac

exe="$build/app/marrowfell"
if [ ! -x "$exe" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMF_SANITIZE=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target marrowfell
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/mf-soak.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One match: its own state, config and data folders; the outcome as one line in $work/<seed>.result.
play() {
  local seed="$1" dir="$work/$1"
  mkdir -p "$dir"
  local status=0
  XDG_STATE_HOME="$dir/state" XDG_CONFIG_HOME="$dir/config" MF_ASSET_DIR="$root/data" \
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    timeout --kill-after=10 "$limit" "$exe" --headless --seed "$seed" --frames "$frames" --data-dir "$dir/data" \
    >"$dir/out" 2>"$dir/err" || status=$?
  local summary verdict="ok" endedBy
  summary="$(grep '^{"frames"' "$dir/out" | tail -n 1 || true)"
  endedBy="$(printf '%s' "$summary" | sed -n 's/.*"endedBy":\("[A-Za-z]*"\|null\).*/\1/p' | tr -d '"')"
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer' "$dir/err"; then
    verdict="sanitizer"
  elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    verdict="hang (still running after $limit s)"
  elif [ "$status" -ne 0 ]; then
    verdict="exit $status"
  elif [ -z "$summary" ]; then
    verdict="no summary"
  elif ! printf '%s' "$summary" | grep -q '"ended":true'; then
    verdict="hang (not ended after $frames frames)"
  fi
  printf '%s\t%s\t%s\n' "$seed" "$verdict" "${endedBy:-none}" >"$work/$seed.result"
  if [ "$verdict" != ok ]; then
    cp "$dir/err" "$work/$seed.err"
  fi
  rm -rf "$dir"
}
export -f play
export work exe frames limit root

start=$(date +%s)
seq "$first" $((first + count - 1)) | xargs -P "$jobs" -I{} bash -c 'play {}'
wall=$(($(date +%s) - start))

failed=0
for f in "$work"/*.result; do
  IFS=$'\t' read -r seed verdict _ <"$f"
  [ "$verdict" = ok ] && continue
  failed=$((failed + 1))
  echo "soak: seed $seed failed: $verdict"
  # From the first report on, else the end of the log.
  if grep -qE 'ERROR: |runtime error:' "$work/$seed.err"; then
    grep -m 1 -A 15 -E 'ERROR: |runtime error:' "$work/$seed.err" | sed 's/^/    /'
  else
    tail -n 10 "$work/$seed.err" | sed 's/^/    /'
  fi
  echo "    replay: XDG_STATE_HOME=\$(mktemp -d) MF_ASSET_DIR=$root/data $exe --headless --seed $seed --frames $frames --data-dir \$(mktemp -d)"
done
ends="$(cut -f3 "$work"/*.result | sort | uniq -c | awk '{ if (NR > 1) printf ", "; printf "%s %s", $2, $1 }')"
echo "soak: $count matches (seeds $first..$((first + count - 1))), $failed failed, ${wall} s wall on $jobs jobs; ended by: $ends"
[ "$failed" -eq 0 ]
