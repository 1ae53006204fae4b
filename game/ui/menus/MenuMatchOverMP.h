// MenuMatchOverMP: the results screen at its least: it keeps the placement of the finished
// match once; its scoring and rewards are still to come.
#pragma once
#include <cstdint>

namespace game {

class MenuMatchOverMP {
 public:
  static MenuMatchOverMP* Instance();

  static inline std::int32_t coinsCollected = 0;
  bool donePopulate = false;
  int rank = 0;
  int outOf = 0;

  // Takes the placement of the first call per match (nothing in the tutorial).
  void Populate(int rank, int outOf);
  static void ResetStatics();
};

}  // namespace game
