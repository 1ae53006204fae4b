// The listed colliders by layer: kept as colliders come and go, regrouped after a layer change
// (rare: spawns and pickups), since an object's layer changes without telling physics.
#include "engine/physics/detail/LayerIndex.h"

#include <bit>

#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

void LayerIndex::Add(ColliderState& s) {
  if (s.indexLayer >= 0) return;
  const int layer = s.collider->gameObject().layer();
  s.indexLayer = layer;
  ++version_;
  s.indexSlot = layers_[layer].size();
  layers_[layer].push_back(&s);
}

void LayerIndex::Remove(ColliderState& s) {
  if (s.indexLayer < 0) return;
  std::vector<ColliderState*>& list = layers_[s.indexLayer];
  ColliderState* last = list.back();
  list[s.indexSlot] = last;
  last->indexSlot = s.indexSlot;
  list.pop_back();
  s.indexLayer = -1;
  ++version_;
}

void LayerIndex::Refresh(const std::vector<ColliderState*>& listed) {
  if (GameObject::layerChanges() == layersSeen_) return;
  layersSeen_ = GameObject::layerChanges();
  ++version_;
  for (std::vector<ColliderState*>& list : layers_) {
    for (ColliderState* s : list) s->indexLayer = -1;
    list.clear();
  }
  for (ColliderState* s : listed) Add(*s);
}

std::size_t LayerIndex::CountIn(int mask) const {
  std::size_t n = 0;
  for (auto bits = static_cast<std::uint32_t>(mask); bits != 0; bits &= bits - 1)
    n += layers_[std::countr_zero(bits)].size();
  return n;
}

}  // namespace engine::detail
