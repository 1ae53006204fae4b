// A built navigation mesh as plain bytes: the tile grid and one opaque blob per tile, ready to
// install (NavMesh::Load) or to store in the cache.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

struct NavMeshData {
  Vector3 origin;  // corner of the tile grid
  float tileWidth = 0;
  float tileHeight = 0;
  int maxTiles = 0;
  int maxPolysPerTile = 0;
  Vector3 boundsMin;
  Vector3 boundsMax;
  std::vector<std::vector<std::uint8_t>> tiles;

  bool empty() const { return tiles.empty(); }
  std::vector<std::uint8_t> Serialize() const;
  // False on anything malformed (wrong magic or version, sizes that do not add up, bad checksum).
  static bool Deserialize(std::span<const std::uint8_t> bytes, NavMeshData& out);
};

}  // namespace engine
