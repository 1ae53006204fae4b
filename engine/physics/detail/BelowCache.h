// The colliders and bodies found below a transform, kept by the transform's address in an
// open-addressed table: the pass over moved transforms looks several up at every query.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

class BelowCache {
 public:
  struct Below {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
  };
  // The entry for `t`, and whether it was just made (empty, for the caller to fill). The entry
  // stays where it is until the next Find or Clear.
  std::pair<Below*, bool> Find(const Transform* t);
  // Forgets every entry, keeping the memory for the next ones.
  void Clear();

 private:
  static std::size_t Hash(const Transform* t, int bits) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> (64 - bits));
  }
  void Grow();
  struct Slot {
    const Transform* key = nullptr;
    std::uint32_t value = 0;
  };
  std::vector<Slot> slots_;
  int bits_ = 0;
  std::vector<Below> values_;
  std::size_t used_ = 0;
};

}  // namespace engine::detail
