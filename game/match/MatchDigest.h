// MatchDigest: a canonical text of the match's state (every avatar's pose, health and gear, the
// scoreboard, the zone, the pickups) and its 64-bit digest, the exit summary's `hash`.
#pragma once
#include <string>

namespace game {

class MatchDigest {
 public:
  // Lines in a fixed order, numbers rounded to ten-thousandths, so equal matches give equal text in
  // every build; "no match" outside a match scene.
  static std::string Text();
  // FNV-1a of Text() as 16 lower-case hex digits.
  static std::string Hash();
  static std::string HashOf(const std::string& text);
};

}  // namespace game
