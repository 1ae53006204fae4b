// Small level pieces for navigation tests: boxes with outward-facing triangles, tagged by area.
#pragma once
#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshSource.h"

namespace navtest {

// An axis-aligned box from `min` to `max`; its top carries `topArea`, its sides and bottom block.
void AddBox(engine::NavMeshSource& src, const engine::Vector3& min, const engine::Vector3& max, int topArea);
// A box whose every face blocks (walls, crates).
inline void AddBlock(engine::NavMeshSource& src, const engine::Vector3& min, const engine::Vector3& max) {
  AddBox(src, min, max, engine::NavMeshSource::kBlocking);
}
// A wedge rising along +z from `low` height at z0 to `high` at z1 across x0..x1 (a ramp).
void AddRamp(engine::NavMeshSource& src, float x0, float x1, float z0, float z1, float low, float high, int area);

}  // namespace navtest
