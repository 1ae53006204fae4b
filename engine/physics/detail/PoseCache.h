// Change detection for a chain of transforms: the local pose of each transform from one up to a
// stopping ancestor, compared bit for bit once the transforms' change stamps say it may differ
// (a setter given the value it already had still stamps).
#pragma once
#include <array>
#include <vector>

namespace engine {
class Transform;
}

namespace engine::detail {

class PoseCache {
 public:
  // Whether any local pose or parent link between `from` and `stop` (excluded) differs.
  bool Changed(const Transform* from, const Transform* stop) const;
  // Whether the transforms themselves (not only their poses) differ: a re-parenting.
  bool LinksChanged(const Transform* from, const Transform* stop) const;
  void Capture(const Transform* from, const Transform* stop);
  void Clear() { chain_.clear(); }

 private:
  struct Entry {
    const Transform* t;
    std::array<float, 10> pose;
  };
  static std::array<float, 10> PoseOf(const Transform& t);
  std::vector<Entry> chain_;
};

}  // namespace engine::detail
