// The colliders a yes-or-no ray on a few layers can meet, kept as flat lists so that the ray
// tests them directly instead of walking the broadphase trees. Private to engine/physics.
#pragma once
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine::detail {

struct ColliderState;
class LayerIndex;

class RayCandidates {
 public:
  struct List {
    int mask = 0;
    std::uint64_t used = 0;  // when it last served, for reuse of the slot
    // What the lists hold while these stay: the layer grouping, the broadphase's proxies.
    std::uint64_t layerVersion = ~std::uint64_t{0};
    int proxyGen = -1, proxyCount = -1;
    bool stale = true;
    // Scenery that only a pose sync moves: its leaf's box when listed, which holds the leaf's
    // box since (the step never moves such a leaf, and only shrinks it when Bullet files it
    // among the still leaves). Corners by axis, padded to a multiple of four with empty boxes.
    // Everything else is read afresh at each ray.
    std::array<std::vector<float>, 3> mins, maxs;
    std::vector<btCollisionObject*> fixed;
    // The first `narrow` boxes (padding included) are at most `narrowWidth` wide along x and
    // sorted by their low x, so a ray tests only those whose x range can meet its own; the
    // rest (wide ones, and any with a corner not a number) are tested by every ray.
    std::size_t narrow = 0;
    float narrowWidth = 0;
    std::vector<const ColliderState*> loose;
  };

  // The lists for `mask`, brought up to date; null when its layers hold too many colliders for
  // testing them one by one to pay.
  const List* For(int mask, const LayerIndex& index, const btDbvtBroadphase& broadphase);
  // A collider without a body, grouped under this layer, was given a new pose: lists that may
  // hold it are made anew.
  void Moved(int indexLayer) {
    if (indexLayer >= 0 && ((layers_ >> indexLayer) & 1u))
      for (List& l : lists_) l.stale = true;
  }

 private:
  void Fill(List& l, const LayerIndex& index, const btDbvtBroadphase& broadphase);
  std::array<List, 4> lists_;
  std::uint32_t layers_ = 0;  // the layers of every list's mask
  std::uint64_t uses_ = 0;
};

}  // namespace engine::detail
