// The 32 physics and render layers by name, and masks built from them.
#pragma once
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  int value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);      // "" when unnamed
  static int GetMask(std::initializer_list<std::string_view> names);
};

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Players = 8;
inline constexpr int Pickups = 9;
inline constexpr int Obstacles = 10;  // also what blocks sight
inline constexpr int WorldModels = 11;
inline constexpr int Roof = 12;
inline constexpr int NavDoor = 13;
inline constexpr int UI_World = 14;
inline constexpr int HighScoreSnapshot = 15;
inline constexpr int AR = 16;
inline constexpr int AllLayers = ~0;
}  // namespace Layers

}  // namespace engine
