/*
 * Layer names and numbers are converted both ways through one fixed table, in which a layer's
 * number is its position. LayerToName indexes the table, NameToLayer searches it from the front,
 * and GetMask calls NameToLayer for each name to set one bit per layer found. Nothing is modified
 * after start-up, so calls may come in any order.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {

namespace {
// The order is the data: the constants in namespace Layers repeat these positions by hand, such as
// Water = 4 and AR = 16, so moving an entry means changing both.
constexpr std::array<std::string_view, 32> kNames = {"Default",
                                                     "TransparentFX",
                                                     "Ignore Raycast",
                                                     "",
                                                     "Water",
                                                     "UI",
                                                     "",
                                                     "",
                                                     "Players",
                                                     "Pickups",
                                                     "Obstacles",
                                                     "WorldModels",
                                                     "Roof",
                                                     "NavDoor",
                                                     "UI_World",
                                                     "HighScoreSnapshot",
                                                     "AR",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     "",
                                                     ""};
}

int LayerMask::NameToLayer(std::string_view name) {
  // An empty name counts as unknown and skips the search.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? std::string(kNames[layer]) : std::string();
}

// Unknown names add no bit, so a misspelt one goes unreported. {"Water", "UI"} gives (1 << 4) | (1
// << 5) = 48.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

}  // namespace engine
