/*
 * Puts the level together in a fresh source on each call, so a test may alter its own; ground,
 * island and platform boxes reach down to -1, as does the ramp.
 */
#include "NavTestLevel.h"

using engine::Vector3;

namespace navtest {

engine::NavMeshSource TestLevel(bool withLink) {
  engine::NavMeshSource src;
  AddBox(src, {-20, -1, -20}, {0, 0, 20}, kWestArea);
  AddBox(src, {0, -1, -20}, {20, 0, 20}, kEastArea);
  AddBlock(src, {-2, 0, -10}, {2, 3, 10});
  AddBlock(src, {-12, 0, -2}, {-8, 2, 2});
  AddBox(src, {30, -1, -5}, {40, 0, 5}, kWestArea);
  AddRamp(src, -2, 2, 20, 25, 0, 2, kPlatformArea);
  AddBox(src, {-5, -1, 25}, {5, 2, 35}, kPlatformArea);
  if (withLink) src.links.push_back({Vector3(19, 0, 0), Vector3(31, 0, 0), true, 2, 0});
  return src;
}

}  // namespace navtest
