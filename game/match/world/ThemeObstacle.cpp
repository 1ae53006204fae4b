/*
 * Loads and saves an obstacle's list of theme variants and switches between them on request. The
 * codec turns each list entry into a JSON object and back, and SwitchTheme then uses the loaded
 * entries to activate the matching objects.
 */
#include "game/match/world/ThemeObstacle.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

// An absent key leaves that member as it was, but an unknown key fails the read, so a misspelt
// name is reported instead of ignored. Nested errors get their key as a prefix. If themeType
// fails, v.gameObject may already have been overwritten.
bool FieldCodec<game::ThemeObstacle::ThemeObject>::Read(const json::Value& j, game::ThemeObstacle::ThemeObject& v,
                                                        LoadContext& ctx, std::string& err) {
  if (!j.IsObject()) return err = "expected an object with gameObject and themeType", false;
  for (const auto& [key, value] : j.Fields())
    if (key != "gameObject" && key != "themeType") return err = "unknown key " + key, false;
  if (j.Contains("gameObject") && !FieldCodec<Ref<GameObject>>::Read(j["gameObject"], v.gameObject, ctx, err))
    return err = "gameObject: " + err, false;
  if (j.Contains("themeType") &&
      !FieldCodec<game::ThemeObstacle::ThemeType>::Read(j["themeType"], v.themeType, ctx, err))
    return err = "themeType: " + err, false;
  return true;
}

json::Value FieldCodec<game::ThemeObstacle::ThemeObject>::Write(const game::ThemeObstacle::ThemeObject& v,
                                                                SaveContext& ctx) {
  return json::Value::Object({{"gameObject", FieldCodec<Ref<GameObject>>::Write(v.gameObject, ctx)},
                              {"themeType", FieldCodec<game::ThemeObstacle::ThemeType>::Write(v.themeType, ctx)}});
}

}  // namespace engine

namespace game {

using namespace engine;

MF_COMPONENT(ThemeObstacle);

void ThemeObstacle::Describe(TypeBuilder& t) {
  t.Field("themeObjects", &ThemeObstacle::themeObjects).Method("SwitchTheme", &ThemeObstacle::SwitchTheme);
}

// Each entry is judged alone: two entries of the same theme both become active, and a theme
// without an entry leaves every listed object inactive.
void ThemeObstacle::SwitchTheme(ThemeType tt) {
  for (ThemeObject& o : themeObjects)
    if (GameObject* g = o.gameObject.get()) g->SetActive(o.themeType == tt);
}

}  // namespace game
