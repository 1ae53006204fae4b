// NavMeshSampleMemo: one caller's last NavMesh::SamplePosition answer, kept while the query's
// inputs (bit for bit) and the installed mesh's stamp stay the same.
#pragma once
#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshHit.h"

namespace engine {

class NavMeshSampleMemo {
 public:
  // Same contract as NavMesh::SamplePosition.
  bool Sample(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // Whether the last Sample answered from memory.
  bool reused() const { return reused_; }

 private:
  bool valid_ = false;
  bool reused_ = false;
  std::uint32_t key_[4] = {};
  int mask_ = 0;
  std::uint64_t version_ = 0;
  bool found_ = false;
  NavMeshHit hit_;
};

}  // namespace engine
