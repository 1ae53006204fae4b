// ThemeObstacle: an obstacle with one variant object per theme; switching keeps only one active.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class ThemeObstacle : public engine::Behaviour {
 public:
  enum class ThemeType : std::int32_t { DESERT = 0, JUNGLE = 1, AIRPORT = 2, COUNT = 3 };
  struct ThemeObject {
    engine::Ref<engine::GameObject> gameObject;
    ThemeType themeType = ThemeType::DESERT;
  };

  std::vector<ThemeObject> themeObjects;

  // Level design: nothing calls it while a match runs.
  void SwitchTheme(ThemeType tt);
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game

namespace engine {
// Scene data: {"gameObject": "<path>", "themeType": 1}.
template <>
struct FieldCodec<game::ThemeObstacle::ThemeObject> {
  static bool Read(const json::Value& j, game::ThemeObstacle::ThemeObject& v, LoadContext& ctx, std::string& err);
  static json::Value Write(const game::ThemeObstacle::ThemeObject& v, SaveContext& ctx);
};
}  // namespace engine
