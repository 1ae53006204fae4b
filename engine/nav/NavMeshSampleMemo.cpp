// Reuses a navmesh sample whose inputs and mesh are unchanged.
#include "engine/nav/NavMeshSampleMemo.h"

#include <bit>

#include "engine/nav/NavMesh.h"

namespace engine {

bool NavMeshSampleMemo::Sample(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  // Bits, not values: -0 and +0 or two NaNs must not be taken for one another.
  const std::uint32_t key[4] = {std::bit_cast<std::uint32_t>(sourcePosition.x),
                                std::bit_cast<std::uint32_t>(sourcePosition.y),
                                std::bit_cast<std::uint32_t>(sourcePosition.z),
                                std::bit_cast<std::uint32_t>(maxDistance)};
  const std::uint64_t version = NavMesh::version();
  reused_ = valid_ && version == version_ && areaMask == mask_ && key[0] == key_[0] && key[1] == key_[1] &&
            key[2] == key_[2] && key[3] == key_[3];
  if (!reused_) {
    found_ = NavMesh::SamplePosition(sourcePosition, hit_, maxDistance, areaMask);
    for (int i = 0; i < 4; ++i) key_[i] = key[i];
    mask_ = areaMask;
    version_ = version;
    valid_ = true;
  }
  hit = hit_;
  return found_;
}

}  // namespace engine
