// Flat lists of the colliders on a ray's layers, remade when the layer grouping, the set of
// broadphase proxies or the pose of a listed piece of scenery changes.
#include "engine/physics/detail/RayCandidates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

// Above this many colliders on the mask's layers, the broadphase's trees are cheaper.
constexpr std::size_t kMostCandidates = 256;

// Boxes wider than this along x are tested by every ray rather than found by their x range.
constexpr float kNarrow = 8.0f;

int ProxyCount(const btDbvtBroadphase& broadphase) {
  return broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves;
}

// Bullet never moves a static object that sleeps: only our pose syncs give it a new box.
bool Fixed(const ColliderState& s) {
  const btCollisionObject* o = s.object.get();
  return s.inWorld && !s.body && s.childIndex < 0 && !s.trigger && o && o->getBroadphaseHandle() &&
         o->isStaticObject() && o->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace

const RayCandidates::List* RayCandidates::For(int mask, const LayerIndex& index, const btDbvtBroadphase& broadphase) {
  if (index.CountIn(mask) > kMostCandidates) return nullptr;
  List* list = nullptr;
  for (List& l : lists_)
    if (l.mask == mask && l.used != 0) list = &l;
  if (!list) {
    list = &lists_[0];
    for (List& l : lists_)
      if (l.used < list->used) list = &l;
    list->mask = mask;
    list->stale = true;
    layers_ = 0;
    for (List& l : lists_)
      if (&l == list || l.used != 0) layers_ |= static_cast<std::uint32_t>(l.mask);
  }
  list->used = ++uses_;
  if (list->stale || list->layerVersion != index.version() || list->proxyGen != broadphase.m_gid ||
      list->proxyCount != ProxyCount(broadphase))
    Fill(*list, index, broadphase);
  return list;
}

void RayCandidates::Fill(List& l, const LayerIndex& index, const btDbvtBroadphase& broadphase) {
  for (int k = 0; k < 3; ++k) {
    l.mins[k].clear();
    l.maxs[k].clear();
  }
  l.fixed.clear();
  l.loose.clear();
  struct Box {
    const btDbvtVolume* v;
    btCollisionObject* o;
  };
  std::vector<Box> narrow, wide;
  l.narrowWidth = 0;
  for (auto bits = static_cast<std::uint32_t>(l.mask); bits != 0; bits &= bits - 1) {
    for (const ColliderState* s : index.Of(std::countr_zero(bits))) {
      if (!Fixed(*s)) {
        l.loose.push_back(s);
        continue;
      }
      auto* proxy = static_cast<const btDbvtProxy*>(s->object->getBroadphaseHandle());
      const btDbvtVolume& v = proxy->leaf->volume;
      bool finite = true;
      for (int k = 0; k < 3; ++k) finite = finite && std::isfinite(v.Mins()[k]) && std::isfinite(v.Maxs()[k]);
      const float width = v.Maxs().x() - v.Mins().x();
      if (finite && width <= kNarrow) {
        narrow.push_back({&v, s->object.get()});
        l.narrowWidth = std::max(l.narrowWidth, width);
      } else {
        wide.push_back({&v, s->object.get()});
      }
    }
  }
  std::stable_sort(narrow.begin(), narrow.end(),
                   [](const Box& a, const Box& b) { return a.v->Mins().x() < b.v->Mins().x(); });
  auto append = [&l](const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
      for (int k = 0; k < 3; ++k) {
        l.mins[k].push_back(b.v->Mins()[k]);
        l.maxs[k].push_back(b.v->Maxs()[k]);
      }
      l.fixed.push_back(b.o);
    }
    // Empty boxes, which no ray meets, up to a multiple of four; their low x sorts last.
    while (l.mins[0].size() % 4 != 0) {
      for (int k = 0; k < 3; ++k) {
        l.mins[k].push_back(std::numeric_limits<float>::max());
        l.maxs[k].push_back(-std::numeric_limits<float>::max());
      }
      l.fixed.push_back(nullptr);
    }
  };
  append(narrow);
  l.narrow = l.mins[0].size();
  append(wide);
  l.layerVersion = index.version();
  l.proxyGen = broadphase.m_gid;
  l.proxyCount = ProxyCount(broadphase);
  l.stale = false;
}

}  // namespace engine::detail
