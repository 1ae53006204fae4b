// The best-placement portrait: its pose, placement, share text and the stored best placement.
#include "game/ui/portraits/HighScoreSnapshot.h"

#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/ShareSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/util/Util.h"
#include "game/ui/menus/MenuMatchOverMP.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

// Specialises the shared portrait build for the player's best placement. Start wires the share
// button, then lets the base read the stored record, hand its rank to OnStoredRecord and build the
// figure. Once the camera has rendered, ProcessSnapshot fills the texture and calls
// OnPictureReady, which puts it on the result images. SaveInfo writes a new record and moves the
// static highestRank that ShouldSave compares against.
MF_COMPONENT(HighScoreSnapshot);

namespace {
[[maybe_unused]] const bool kReset = FrameHooks::OnReset("high score snapshot",
                                                         [] { HighScoreSnapshot::ResetStatics(); });
}  // namespace

void HighScoreSnapshot::Describe(TypeBuilder& t) {
  PortraitMaker::Describe(t);
  t.Field("snapshotRenderers", &HighScoreSnapshot::snapshotRenderers)
      .Field("mmo", &HighScoreSnapshot::mmo)
      .Field("shareButton", &HighScoreSnapshot::shareButton);
}

void HighScoreSnapshot::Awake() {
  instance_ = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void HighScoreSnapshot::Start() {
  if (Button* button = shareButton.get()) {
    Ref<HighScoreSnapshot> self = this;
    // The listener holds a Ref and checks it on each press, so it does not depend on a raw this
    // still being alive.
    button->onClick.AddListener([self] {
      if (HighScoreSnapshot* maker = self.get()) maker->Share(nullptr);
    });
  }
  PortraitMaker::Start();
}

void HighScoreSnapshot::OnDestroy() {
  // If a newer instance has taken over the static in its Awake, destroying the older one leaves
  // the newer registered.
  if (instance_.get() == this) instance_.Reset();
}

void HighScoreSnapshot::ResetStatics() {
  instance_.Reset();
  highestRank = HighScoreInfo::kNoPlacement;
}

void HighScoreSnapshot::SaveInfo(const std::string& headId, const std::vector<std::string>& baseClothingIds,
                                 const std::vector<std::optional<Clothing::ClothingComboDescriptor>>& armor,
                                 const std::vector<std::optional<Gun::GunDescriptor>>& guns, int rank) {
  HighScoreInfo info;
  info.rank = rank;
  info.headId = headId;
  info.baseClothingIds = baseClothingIds;
  info.armor = armor;
  info.guns = guns;
  // The best moves only once the record is stored: with a best of 5 and a failed store of 3, it
  // stays 5 and a later 4 still qualifies. The rank is not compared here, so callers ask
  // ShouldSave first.
  if (HighScoreInfo::Store(info)) highestRank = info.rank;
}

void HighScoreSnapshot::PlaceFigure(Transform& figure) const {
  figure.SetLocalScale(Vector3::one);
  figure.SetLocalRotation(Quaternion::identity);
}

std::string HighScoreSnapshot::ShareText(bool resultsScreenOpen) const {
  // lastRank is the placement of the figure built last, which need not equal highestRank.
  if (resultsScreenOpen) return Localizer::String("mf_189", false, {Util::OrdinalSuffix(lastRank)}) + storeLink;
  return Localizer::String("mf_65") + " " + storeLink;
}

bool HighScoreSnapshot::UnlocksOn(const ShareResult& result) const { return result.completed; }

void HighScoreSnapshot::OnPictureReady() {
  // Each read-back creates a new texture, so the images have to be pointed at it again every time.
  for (const Ref<RawImage>& r : snapshotRenderers) {
    RawImage* image = r.get();
    if (!image) continue;
    image->gameObject().SetActive(true);
    image->texture = snapshotTexture;
  }
  if (MenuMatchOverMP* screen = mmo.get()) screen->ShowPictureButton();
}

}  // namespace game
