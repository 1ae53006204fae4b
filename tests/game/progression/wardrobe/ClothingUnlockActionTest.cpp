// A locked clothing entry's press: each social unlock type opens its page through the social
// links, or shares the share portrait, and the entry is unlocked when the player comes back.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/services/RecordingUrlOpener.h"
#include "game/progression/outreach/OutreachAddresses.h"
#include "game/progression/outreach/SocialPrize.h"
#include "game/ui/portraits/ShareSnapshot.h"
#include "tests/game/progression/wardrobe/ClothingListFixture.h"

namespace game::clothlist {
namespace {

// Each test builds a list of locked entries, presses them and reads the recording URL opener and
// share sheet to see what went out. Ownership must be stored only after the player's return or the
// closing of the sheet, so the tests check it on both sides of that event.
class ClothingUnlockActionTest : public ClothingListFixture {
 protected:
  // The list's entries, built from items of these unlock types and all marked locked.
  std::vector<ClothingPanelEntry*> LockedEntries(std::initializer_list<Clothing::UnlockType> unlocks) {
    // Numbers the ids in the order given: shirt_0, shirt_1 and so on. All are common, so the
    // entries keep that order and can be matched by index.
    int n = 0;
    for (Clothing::UnlockType u : unlocks) AddStarter("shirt_" + std::to_string(n++), Rarity::COMMON, u);
    ClothingPanel* list = MakeList();
    list->gameObject().SetActive(true);
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns a vector.
    EXPECT_TRUE(StepUntilBuilt(*list));
    std::vector<ClothingPanelEntry*> entries = Entries(*list);
    EXPECT_EQ(entries.size(), unlocks.size());
    // The list builds its entries unlocked, so the lock is set by hand to reach the unlock path of
    // a press.
    for (ClothingPanelEntry* e : entries) e->locked = true;
    return entries;
  }
  static SocialPrize* MakePrize() {
    auto* prize = GameObject::Create("SocialPrize")->AddComponent<SocialPrize>();
    prize->idFacebook = "marrowfell";
    prize->urlTwitter = "https://twitter.example/marrowfell";
    prize->urlYoutube = "https://video.example/marrowfell";
    return prize;
  }
};

TEST_F(ClothingUnlockActionTest, SocialUnlockTypesOpenTheirPageAndUnlockOnReturn) {
  SocialPrize* prize = MakePrize();
  const std::vector<ClothingPanelEntry*> entries = LockedEntries(
      {Clothing::UnlockType::FACEBOOK_LIKE, Clothing::UnlockType::TWITTER_FOLLOW,
       Clothing::UnlockType::YOUTUBE_SUBSCRIBE, Clothing::UnlockType::RATE_US});
  ASSERT_EQ(entries.size(), 4u);
  // In the order of the unlock types above. The first address is joined from the page prefix and
  // the prize's idFacebook; the last comes from a constant and not from the prize.
  const std::string urls[] = {std::string(outreach::kSocialPagePrefix) + "marrowfell",
                              "https://twitter.example/marrowfell", "https://video.example/marrowfell",
                              outreach::kOwnStorePage};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ClothingPanelEntry* e = entries[i];
    const std::string id = e->id;
    SCOPED_TRACE(id);
    e->OnButtonPressed();
    world.StepSeconds(0.1);
    // One page per press: after entry i there must be i + 1 in all, so a second opening would fail
    // here.
    ASSERT_EQ(services->urls->opened().size(), i + 1);
    EXPECT_EQ(services->urls->opened().back(), urls[i]);
    EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::SHIRT), "") << "a locked entry is not worn";
    EXPECT_FALSE(Clothing::IsIdUnlocked(id)) << "not before the player comes back";
    // Going into pause and out again plays the player's leaving for the page and coming back,
    // which is what grants the unlock.
    prize->OnApplicationPause(true);
    prize->OnApplicationPause(false);
    EXPECT_TRUE(Clothing::IsIdUnlocked(id));
    EXPECT_FALSE(e->locked) << "the entry is rebuilt as owned";
    EXPECT_EQ(e->id, id);
  }
  // Of the four types, RATE_US also leaves a flag of its own in the preferences.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("DidRateUs", 0), 1);
}

TEST_F(ClothingUnlockActionTest, ShareUnlockTypeSharesThePortraitAndUnlocksWhenTheSheetCloses) {
  auto* share = GameObject::Create("Share")->AddComponent<ShareSnapshot>();
  // The press needs a portrait to share; a small blank texture is enough.
  share->snapshotTexture = std::make_shared<engine::Texture2D>(4, 4);
  const std::vector<ClothingPanelEntry*> entries = LockedEntries({Clothing::UnlockType::SHARE_SOCIAL});
  ASSERT_EQ(entries.size(), 1u);
  entries[0]->OnButtonPressed();
  ASSERT_EQ(services->share->shares().size(), 1u);
  EXPECT_TRUE(services->urls->opened().empty());
  EXPECT_FALSE(Clothing::IsIdUnlocked("shirt_0"));
  // Until the pump runs, the share is recorded but the sheet has not reported back, so the item is
  // still locked.
  services->share->Pump();
  world.Step();
  EXPECT_TRUE(Clothing::IsIdUnlocked("shirt_0"));
}

TEST_F(ClothingUnlockActionTest, WithoutTheSocialLinksOrThePortraitAPressDoesNothing) {
  // Neither a SocialPrize nor a ShareSnapshot exists in this test. The press has to notice that,
  // send nothing out and grant nothing.
  const std::vector<ClothingPanelEntry*> entries = LockedEntries(
      {Clothing::UnlockType::TWITTER_FOLLOW, Clothing::UnlockType::SHARE_SOCIAL});
  ASSERT_EQ(entries.size(), 2u);
  for (ClothingPanelEntry* e : entries) e->OnButtonPressed();
  world.Step();
  EXPECT_TRUE(services->urls->opened().empty());
  EXPECT_TRUE(services->share->shares().empty());
  EXPECT_FALSE(Clothing::IsIdUnlocked("shirt_0"));
  EXPECT_TRUE(entries[0]->gameObject().activeInHierarchy()) << "the list stays open";
}

}  // namespace
}  // namespace game::clothlist
