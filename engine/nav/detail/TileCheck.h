// Checks a Detour tile blob before it is installed: the layout its header promises, and every
// index inside it (vertices, polygons, neighbours, links, detail meshes, tree nodes, off-mesh
// connections) within its count, so that a crafted file cannot make Detour read or write
// outside the tile.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace engine::nav_detail {

// False with the first fault in `why`. `maxPolysPerTile` is the mesh's limit from its params.
bool CheckTile(std::span<const std::uint8_t> tile, int maxPolysPerTile, std::string& why);

}  // namespace engine::nav_detail
