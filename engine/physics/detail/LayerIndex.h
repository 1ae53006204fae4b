// The listed colliders grouped by their objects' layers, so that a query on a mask matching few of
// them (the avatars) can test those directly instead of walking the whole broadphase.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

struct ColliderState;

class LayerIndex {
 public:
  void Add(ColliderState& s);
  void Remove(ColliderState& s);
  // Regroups every listed collider when some object's layer changed since the last look.
  void Refresh(const std::vector<ColliderState*>& listed);
  // How many colliders the mask's layers hold.
  std::size_t CountIn(int mask) const;
  const std::vector<ColliderState*>& Of(int layer) const { return layers_[layer]; }
  // Changes whenever a group does.
  std::uint64_t version() const { return version_; }

 private:
  std::vector<ColliderState*> layers_[32];
  std::uint64_t layersSeen_ = 0;  // GameObject::layerChanges() when last grouped
  std::uint64_t version_ = 0;
};

}  // namespace engine::detail
