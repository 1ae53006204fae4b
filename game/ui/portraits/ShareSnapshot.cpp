// The share portrait: its fixed pose, its placement and its share text.
#include "game/ui/portraits/ShareSnapshot.h"

#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/util/Util.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

// Supplies what the sharing portrait does differently: a fixed pose, a figure that takes scale and
// rotation from its stand point, and a text that names the placement only on the results screen.
// Building, rendering and the share sheet stay in PortraitMaker.
MF_COMPONENT(ShareSnapshot);

namespace {
[[maybe_unused]] const bool kReset = FrameHooks::OnReset("share snapshot", [] { ShareSnapshot::ResetStatics(); });
}  // namespace

void ShareSnapshot::Describe(TypeBuilder& t) { PortraitMaker::Describe(t); }

void ShareSnapshot::Awake() {
  instance_ = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void ShareSnapshot::OnDestroy() {
  // An older instance must not clear the static once a newer one has claimed it.
  if (instance_.get() == this) instance_.Reset();
}

void ShareSnapshot::PlaceFigure(Transform& figure) const {
  Transform* stand = bodyParent.get();
  // Without a stand point the figure falls back to unit scale and no rotation.
  figure.SetLocalScale(stand ? stand->localScale() : Vector3::one);
  figure.SetLocalRotation(stand ? stand->rotation() : Quaternion::identity);
}

std::string ShareSnapshot::ShareText(bool resultsScreenOpen) const {
  if (resultsScreenOpen)
    return "I just got " + Util::OrdinalSuffix(lastRank) + " in #Marrowfell ! Come fight with me! " + storeLink;
  return Localizer::String("mf_65") + " " + storeLink;
}

}  // namespace game
