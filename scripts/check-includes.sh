#!/usr/bin/env bash
# Fails when the JSON library shows past the engine's edge: any file under game/ or any engine
# header naming it. Engine .cpp files may use it; game code reaches JSON through engine/json.
#   scripts/check-includes.sh [source root, default: this script's tree]
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
[ -d game ] && [ -d engine ] || { echo "check-includes: no game/ and engine/ under $root" >&2; exit 2; }

found=$( { grep -rIl -i "nlohmann" game || true; grep -rIl -i --include='*.h' --include='*.hpp' "nlohmann" engine || true; } | sort)
if [ -n "$found" ]; then
  echo "check-includes: the JSON library is named outside engine .cpp files:" >&2
  while IFS= read -r file; do
    grep -n -i "nlohmann" "$file" | sed "s|^|  $file:|" >&2
  done <<<"$found"
  exit 1
fi
# The library's own calls give it away even where its name does not appear.
api='is_(string|object|array|number|boolean|null)\(\)|\.dump\(|ordered_json|Json::parse\(|Json::array\('
used=$(grep -rInE "$api" game || true)
if [ -n "$used" ]; then
  echo "check-includes: game code calls the JSON library's API (use engine/json's value):" >&2
  sed "s|^|  |" <<<"$used" >&2
  exit 1
fi
echo "check-includes: game/ and engine headers are free of the JSON library"
