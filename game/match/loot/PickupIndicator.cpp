// The progress ring: its segments' shrinking by the share of the time shown, and its hiding.
#include "game/match/loot/PickupIndicator.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

// Loads one segment from template data. Each failure fills err and returns false through the comma
// expression. A missing gameObject is accepted and leaves the reference as it was, while any other
// key, a scale included, is refused.
bool FieldCodec<game::PickupIndicator::ProgressBarInfo>::Read(const json::Value& j,
                                                              game::PickupIndicator::ProgressBarInfo& v,
                                                              LoadContext& ctx, std::string& err) {
  if (!j.IsObject()) return err = "expected an object with gameObject", false;
  for (const auto& [key, value] : j.Fields())
    if (key != "gameObject") return err = "unknown key " + key, false;
  if (j.Contains("gameObject") && !FieldCodec<Ref<GameObject>>::Read(j["gameObject"], v.gameObject, ctx, err))
    return err = "gameObject: " + err, false;
  return true;
}

// Leaves the recorded scale out, since Read would reject the extra key when the data is loaded
// again.
json::Value FieldCodec<game::PickupIndicator::ProgressBarInfo>::Write(const game::PickupIndicator::ProgressBarInfo& v,
                                                                      SaveContext& ctx) {
  return json::Value::Object({{"gameObject", FieldCodec<Ref<GameObject>>::Write(v.gameObject, ctx)}});
}

}  // namespace engine

namespace game {

using namespace engine;

MF_COMPONENT(PickupIndicator);

void PickupIndicator::Describe(TypeBuilder& t) {
  t.Field("progressBars", &PickupIndicator::progressBars).Field("showTime", &PickupIndicator::showTime);
}

void PickupIndicator::Start() {
  // The full scales must be recorded before Update shrinks a segment, because both Show and Update
  // work from them.
  for (ProgressBarInfo& bar : progressBars)
    if (GameObject* g = bar.gameObject.get()) bar.defaultLocalScale = g->transform().localScale();
  Hide();
}

void PickupIndicator::Hide() {
  // Only the renderers go off. The object stays active, so Update keeps running and a later Show
  // needs just to switch them on again.
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
}

// Restarts the countdown even when one is already running. The segments get their recorded scales
// back because the previous run left them shrunk.
void PickupIndicator::Show(float t) {
  showTime = t;
  timeShown = 0;
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(true);
  for (ProgressBarInfo& bar : progressBars)
    if (GameObject* g = bar.gameObject.get()) g->transform().SetLocalScale(bar.defaultLocalScale);
}

void PickupIndicator::Update() {
  // Once the time is used up nothing more is scaled, and a showTime of zero leaves here before the
  // division below.
  if (!(timeShown < showTime)) return;
  const float f = timeShown / showTime;
  // The first and last segments take an eighth of the time each, the middle three a quarter.
  int segment = 4;
  // With showTime 4 and timeShown 2, f is 0.5, so segment 2 is chosen and its factor is 1 - 4 *
  // 0.125 = 0.5, half its width. At f = 0.9375 the defaults stand: segment 4 with 1 - 8 * 0.0625 =
  // 0.5.
  float factor = 1 - 8 * (f - 0.875f);
  if (f <= 0.125f) {
    segment = 0, factor = 1 - 8 * f;
  } else if (f <= 0.375f) {
    segment = 1, factor = 1 - 4 * (f - 0.125f);
  } else if (f <= 0.625f) {
    segment = 2, factor = 1 - 4 * (f - 0.375f);
  } else if (f <= 0.875f) {
    segment = 3, factor = 1 - 4 * (f - 0.625f);
  }
  // With fewer than five bars, the share of time belonging to a missing one passes with nothing
  // scaled.
  if (static_cast<std::size_t>(segment) < progressBars.size())
    if (GameObject* g = progressBars[segment].gameObject.get()) {
      // The factor is applied to the recorded scale, not the current one, so the shrinking doesn't
      // compound from frame to frame.
      const Vector3 s = progressBars[segment].defaultLocalScale;
      g->transform().SetLocalScale(Vector3(s.x * factor, s.y, s.z));
    }
  timeShown += Time::deltaTime;
  if (timeShown >= showTime) Hide();
}

}  // namespace game
