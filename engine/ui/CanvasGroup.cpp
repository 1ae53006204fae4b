#include "engine/ui/CanvasGroup.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(CanvasGroup);

namespace {
template <class Fn>
void ForGroups(const GameObject& object, Fn fn) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    // Every selectable asks this each frame: walk the components in place, no list.
    for (const auto& c : t->gameObject().components()) {
      auto* g = c->AsBehaviour() ? dynamic_cast<CanvasGroup*>(c.get()) : nullptr;
      if (!g || g->destroyPending() || !g->enabled()) continue;
      if (!fn(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject& object) {
  float a = 1.0f;
  ForGroups(object, [&](CanvasGroup& g) {
    a *= Mathf::Clamp01(g.alpha);
    return true;
  });
  return a;
}

bool CanvasGroup::GroupInteractable(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::GroupBlocksRaycasts(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

void CanvasGroup::Describe(TypeBuilder& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
