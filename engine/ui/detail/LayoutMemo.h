// What the layout pass remembers on each UI node, so that a subtree unchanged since its last
// layout is skipped whole and hands on the graphics it gathered then. Engine-internal.
#pragma once
#include <cstdint>

#include "engine/core/Rect.h"

namespace engine {
class Transform;
}

namespace engine::ui_detail {

struct LayoutMemo {
  std::uint64_t laidAt = 0;       // the UI counter when its last layout began
  std::uint64_t gatheredAt = 0;   // the same, for its last layout that gathered graphics
  std::uint64_t walkedIn = 0;     // the gathering of that layout
  Rect parentRect;                // the rectangle it was last laid out in
  bool pinnedBelow = false;       // it or a node below is laid out every pass
  // Its graphics in the list of gathering `blockIn`: from `blockOffset` within the block of
  // `blockParent` (a root's: within the list), `blockSize` of them.
  const Transform* blockParent = nullptr;
  std::uint64_t blockIn = 0;
  std::uint32_t blockOffset = 0;
  std::uint32_t blockSize = 0;
};

}  // namespace engine::ui_detail
