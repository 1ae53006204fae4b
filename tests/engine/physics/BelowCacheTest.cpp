// The table of what lies below moved transforms: entries survive its growth, and a cleared
// table hands out only fresh, empty entries.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/detail/BelowCache.h"

namespace physics_test {
namespace {

using engine::Transform;
using engine::detail::BelowCache;

TEST(BelowCacheTest, EntriesSurviveGrowthAndAClearEmptiesThem) {
  // Addresses only: the table never reads through them.
  std::vector<char> arena(16 * 1000);
  auto key = [&](int i) { return reinterpret_cast<const Transform*>(arena.data() + 16 * i); };
  BelowCache cache;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 1000; ++i) {
      auto [below, fresh] = cache.Find(key(i));
      ASSERT_TRUE(fresh);
      ASSERT_TRUE(below->colliders.empty());
      below->colliders.resize(i % 7 + 1);
    }
    for (int i = 0; i < 1000; ++i) {
      auto [below, fresh] = cache.Find(key(i));
      ASSERT_FALSE(fresh);
      ASSERT_EQ(below->colliders.size(), static_cast<std::size_t>(i % 7 + 1));
    }
    cache.Clear();
  }
}

}  // namespace
}  // namespace physics_test
