/*
 * Answers questions about an object's groups by walking from it up through its parents and handing
 * each enabled group to a callback. Alpha multiplies what it meets, while the two input checks end
 * at the first group that says no. A group that ignores its parents ends the walk at its own
 * object. With no group found, alpha is 1 and both checks pass.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/detail/UiRoles.h"

namespace engine {

MF_COMPONENT(CanvasGroup);

namespace {
template <class Fn>
void ForGroups(const GameObject& object, Fn fn) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    // Every selectable asks this each frame: most objects on the way up hold no group.
    if (!(ui_detail::NodeRoles(*t) & ui_detail::kGroup)) continue;
    bool stop = false;
    for (const auto& c : t->gameObject().components()) {
      if (!(ui_detail::RolesOf(*c) & ui_detail::kGroup)) continue;
      // The role test above is what makes this unchecked cast valid.
      auto* g = static_cast<CanvasGroup*>(c.get());
      if (g->destroyPending() || !g->enabled()) continue;
      if (!fn(*g)) return;
      // Noted here but acted on after the loop, so other groups on the same object still count.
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
  // The assignment is also the return value: false is both the answer and the signal to stop.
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
