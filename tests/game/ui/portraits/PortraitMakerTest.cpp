// Building and rendering a portrait: the figure dressed from the record under its stand, posed,
// holding the best gun, put on the portrait layer at the end of the frame and rendered once
// 0.15 s later into a picture that the results screen is shown.
#include <gtest/gtest.h>

#include "PortraitsFixture.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Image.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/progression/wardrobe/Clothing.h"

namespace portraitstest {
namespace {

using game::Body;
using game::Clothing;
using game::Gun;
using game::Rarity;

// Follows a portrait from the call that builds it to the finished picture. MakeSnapshot sets up
// the figure, plaques and text at once, while the layer change and the render come later, so the
// tests check some results straight after the call and others only after stepping the world. The
// helpers supply guns and armour that include ties and empty entries, and read back what the
// figure ended up with. Both kinds of maker are covered, one for the best placement and one for
// sharing.
class PortraitMakerTest : public PortraitsWorld {
 protected:
  // Equal rarity leaves the choice to the type, and the pistol comes first so that list order
  // can't explain the rifle being picked.
  static std::vector<std::optional<Gun::GunDescriptor>> Guns() {
    return {GunOf(Gun::Type::PISTOL, Rarity::RARE, "pistol_1911"), GunOf(Gun::Type::RIFLE, Rarity::RARE, "rifle_ak")};
  }
  // Three kinds of slot: absent, present but without parts, and filled. Only the mask should put
  // anything on the figure.
  static std::vector<std::optional<Clothing::ClothingComboDescriptor>> Armor() {
    Clothing::ClothingComboDescriptor mask;
    mask.type = Clothing::Type::MASK;
    mask.clothingParts.push_back({"clothing_gasmask_01", Clothing::Type::MASK});
    Clothing::ClothingComboDescriptor empty;
    empty.type = Clothing::Type::BODY_ARMOR;
    return {std::nullopt, empty, mask};
  }
  static Body* FigureBody(game::PortraitMaker* m) { return m->Figure() ? m->Figure()->GetComponent<Body>() : nullptr; }
  // Walks the whole hierarchy, so a single descendant on another layer makes the answer false.
  static bool AllOnLayer(GameObject& g, int layer) {
    if (g.layer() != layer) return false;
    for (Transform* c : g.transform().children())
      if (!AllOnLayer(c->gameObject(), layer)) return false;
    return true;
  }
  static std::vector<std::string> WornIds(Body& body) {
    std::vector<std::string> ids;
    // Passing true includes inactive objects, so clothing that is worn but hidden is listed too.
    for (Clothing* c : body.gameObject().GetComponentsInChildren<Clothing>(true)) ids.push_back(c->id);
    return ids;
  }
};

TEST_F(PortraitMakerTest, TheFigureIsDressedPosedArmedAndRenderedOnceAfterTheFrame) {
  game::HighScoreSnapshot* maker = Best();
  world.Step();
  auto* shown = GameObject::Create("Shown")->AddComponent<RawImage>();
  // Starts hidden, so that finding it active later proves the maker switched it on along with
  // giving it the picture.
  shown->gameObject().SetActive(false);
  maker->snapshotRenderers = {shown};
  // Cleared so that a texture found later must have been rendered after this point.
  maker->snapshotTexture.reset();

  maker->MakeSnapshot("female_head_01", {"clothing_hat_01", "clothing_shirt_02"}, Armor(), Guns(), 2);
  Body* body = FigureBody(maker);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->transform().parent(), maker->bodyParent.get());
  EXPECT_EQ(body->transform().localPosition(), Vector3::zero);
  ASSERT_TRUE(body->anim);
  EXPECT_EQ(body->anim->GetInteger("Pose"), 4) << "second place";
  ASSERT_TRUE(body->head);
  EXPECT_FALSE(body->head->male);
  EXPECT_TRUE(body->head->gameObject().activeSelf());
  EXPECT_TRUE(body->head->headModel_shooting->activeSelf()) << "the shooting face";
  // Base clothing comes first and armour after it, each in list order; the absent slot and the one
  // without parts add nothing.
  EXPECT_EQ(WornIds(*body), (std::vector<std::string>{"clothing_hat_01", "clothing_shirt_02", "clothing_gasmask_01"}));
  Gun* held = body->aimUpPivot ? body->aimUpPivot->gameObject().GetComponentInChildren<Gun>(true) : nullptr;
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->type, Gun::Type::RIFLE) << "of two rare guns the higher type";
  // Plaques are indexed by placement minus one, so second place lights index 1 alone.
  EXPECT_FALSE(maker->rankPlaqueImages[0]->activeSelf());
  EXPECT_TRUE(maker->rankPlaqueImages[1]->activeSelf());
  EXPECT_FALSE(maker->rankPlaqueImages[2]->activeSelf());
  EXPECT_EQ(maker->rankText->text, "2nd");
  EXPECT_EQ(maker->lastRank, 2);
  // Checked before any step, to show that the layer change is deferred rather than done inside
  // MakeSnapshot.
  EXPECT_FALSE(AllOnLayer(body->gameObject(), Layers::HighScoreSnapshot));

  world.Step();
  EXPECT_TRUE(AllOnLayer(body->gameObject(), Layers::HighScoreSnapshot)) << "at the end of the frame";
  EXPECT_FALSE(maker->snapshotTexture) << "not before 0.15 s";
  world.StepSeconds(0.2);
  ASSERT_TRUE(maker->snapshotTexture);
  EXPECT_EQ(maker->snapshotTexture->width(), 64);
  EXPECT_EQ(maker->snapshotTexture->height(), 48);
  EXPECT_EQ(maker->snapshotTexture->format(), TextureFormat::ARGB32);
  EXPECT_FALSE(maker->snapshotTexture->mipChain());
  EXPECT_EQ(RenderTexture::active(), nullptr);
  EXPECT_TRUE(shown->gameObject().activeSelf());
  EXPECT_EQ(shown->texture, maker->snapshotTexture);

  const Texture2DPtr first = maker->snapshotTexture;
  // A full second is well beyond the 0.15 s delay, so a repeated render would have had time to
  // replace the texture.
  world.StepSeconds(1);
  EXPECT_EQ(maker->snapshotTexture, first) << "rendered once";
}

TEST_F(PortraitMakerTest, ARebuildReplacesTheFigure) {
  game::HighScoreSnapshot* maker = Best();
  world.Step();
  maker->MakeSnapshot("male_head_00", {}, {}, {}, 1);
  world.Step();
  // The maker had already had a frame before this call; after one more step only the new figure
  // may be left under the stand.
  EXPECT_EQ(maker->bodyParent->childCount(), 1);
  Body* body = FigureBody(maker);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->anim->GetInteger("Pose"), 5);
  EXPECT_TRUE(maker->rankPlaqueImages[0]->activeSelf());
  EXPECT_EQ(body->aimUpPivot->gameObject().GetComponentInChildren<Gun>(true), nullptr) << "no guns: unarmed";
  EXPECT_TRUE(WornIds(*body).empty());
}

// The pose is 6 although placement 1 gives 5 on the best-placement portrait, so sharing doesn't
// use the placement table. The scale and rotation are set before the build because the figure
// takes them from its stand.
TEST_F(PortraitMakerTest, TheSharePortraitPosesForSharingAndTakesItsStandsPlacement) {
  game::ShareSnapshot* maker = Sharer();
  maker->bodyParent->SetLocalScale(Vector3(2, 2, 2));
  maker->gameObject().transform().SetRotation(Quaternion::Euler(0, 90, 0));
  world.Step();
  maker->MakeSnapshot("male_head_00", {"no_such_item"}, {}, Guns(), 1);
  Body* body = FigureBody(maker);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->anim->GetInteger("Pose"), 6);
  EXPECT_EQ(body->transform().localScale(), Vector3(2, 2, 2));
  // Compared as an angle in degrees with a small tolerance, since rounding would defeat an exact
  // match and a quaternion and its negative are the same rotation.
  EXPECT_LT(Quaternion::Angle(body->transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0.01f)
      << "the stand's world rotation, applied under the stand";
  EXPECT_EQ(WornIds(*body).size(), 1u) << "an unknown id still yields the catalogue's first item";
  world.StepSeconds(0.3);
  EXPECT_TRUE(maker->snapshotTexture);
}

// Calls ProcessSnapshot directly, without the usual delay. The texture is cleared as well, so its
// staying null shows that the call returned without creating one.
TEST_F(PortraitMakerTest, ReadingBackWithoutARenderTargetDoesNothing) {
  game::HighScoreSnapshot* maker = Best();
  world.Step();
  maker->snapshotRenderTexture.reset();
  maker->snapshotTexture.reset();
  maker->ProcessSnapshot();
  EXPECT_FALSE(maker->snapshotTexture);
}

}  // namespace
}  // namespace portraitstest
