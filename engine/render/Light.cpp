/*
 * Keeps a list of constructed lights, from which FirstDirectional picks the earliest constructed
 * one that is directional, active and not about to be destroyed.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(Light);

namespace {
std::vector<Ref<Light>>& Registry() {
  static std::vector<Ref<Light>> r;
  return r;
}
}  // namespace

Light::Light() {
  auto& r = Registry();
  // Lights don't remove themselves when they go; their empty references are dropped here, and
  // FirstDirectional skips those left.
  r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Light>& l) { return !l; }), r.end());
  r.emplace_back(this);
}

Light* Light::FirstDirectional() {
  for (auto& l : Registry())
    if (l && l->type == LightType::Directional && l->isActiveAndEnabled() && !l->destroyPending()) return l.get();
  return nullptr;
}

void Light::Describe(TypeBuilder& t) {
  t.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows);
}

}  // namespace engine
