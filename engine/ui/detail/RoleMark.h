// A member of every component class that has a role in the UI walks: making or destroying one is
// the only way what a node's components are to the UI can change, so it moves the epoch the
// walks' per-node caches are checked against. Engine-internal.
#pragma once
#include <cstdint>

namespace engine::ui_detail {

inline std::uint64_t gRolesEpoch = 1;

struct RoleMark {
  RoleMark() { ++gRolesEpoch; }
  RoleMark(const RoleMark&) { ++gRolesEpoch; }
  RoleMark& operator=(const RoleMark&) { return *this; }
  ~RoleMark() { ++gRolesEpoch; }
};

}  // namespace engine::ui_detail
