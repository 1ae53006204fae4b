// Mounting clothing items on a fixture body and returning them to the pool: which parts end
// where and active, the purge of an item of the same type, and the creation poses and layer
// that every return restores.
#include <gtest/gtest.h>

#include "WardrobeFixture.h"
#include "engine/core/Quaternion.h"
#include "game/core/util/Util.h"

namespace game {
namespace {

using namespace engine;
using T = Clothing::Type;
using R = Rarity;

// A part's local pose, taken before the item is worn. The values are local because a returned part
// is compared under its item's root, wherever that root stands.
struct Pose {
  Vector3 position, scale;
  Quaternion rotation;
};

// Each test makes items from the pool, puts them on the body through Wear or calls Rig directly,
// and then checks the parents, poses and active flags of the parts. Recycle ends the cycle and
// must undo all that mounting did, since the next Make can hand out the same instance.
class ClothingRigTest : public WardrobeFixture {
 protected:
  void SetUp() override {
    WardrobeFixture::SetUp();
    // Two shirts with the same part groups let the purge test replace one item by another of its
    // type; the pants and the hat cover the leg and head groups.
    AddItem({"clothing_shirt_01", T::SHIRT, R::COMMON, {}, {"bodyParts", "rightArmParts", "leftArmParts"}});
    AddItem({"clothing_shirt_02", T::SHIRT, R::COMMON, {}, {"bodyParts", "rightArmParts", "leftArmParts"}});
    AddItem({"clothing_pants_00", T::PANTS, R::COMMON, {}, {"bodyParts", "rightLegParts", "leftLegParts"}});
    AddItem({"clothing_hat_00", T::HAT, R::COMMON, {}, {"headParts_A", "headParts_B"}});
  }

  // Gathers the parts from the item's groups, not from its children, so it still finds parts that
  // are mounted on a body. The group order is fixed, which lets poses and parts be matched by
  // index.
  static std::vector<ClothingPart*> AllParts(Clothing& c) {
    std::vector<ClothingPart*> out;
    for (auto* g : {&c.bodyParts, &c.rightArmParts, &c.leftArmParts, &c.rightLegParts, &c.leftLegParts, &c.headParts_A,
                    &c.headParts_B})
      for (auto& p : *g) out.push_back(p.get());
    return out;
  }
  static std::vector<Pose> Poses(Clothing& c) {
    std::vector<Pose> out;
    for (ClothingPart* p : AllParts(c))
      out.push_back({p->transform().localPosition(), p->transform().localScale(), p->transform().localRotation()});
    return out;
  }
  // The item is whole again: every part active under it with the pose it was created with.
  static void ExpectReassembled(Clothing& c, const std::vector<Pose>& poses) {
    const auto parts = AllParts(c);
    // The sizes must agree before the loop indexes poses by part; a failed ASSERT leaves this
    // helper, not the calling test.
    ASSERT_EQ(parts.size(), poses.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      SCOPED_TRACE(parts[i]->gameObject().name);
      EXPECT_EQ(parts[i]->transform().parent(), &c.transform());
      EXPECT_TRUE(parts[i]->gameObject().activeSelf());
      EXPECT_EQ(parts[i]->transform().localPosition(), poses[i].position);
      EXPECT_EQ(parts[i]->transform().localScale(), poses[i].scale);
      // Rotations are compared by angle, because rounding, or a quaternion with all signs flipped,
      // can differ in its components and still be the same rotation.
      EXPECT_LT(Quaternion::Angle(parts[i]->transform().localRotation(), poses[i].rotation), 0.01f);
    }
  }
  // For parts that take over the pivot's pose exactly: no offset, unit scale and no rotation
  // relative to it. Hat parts do not fit this check, as their parent and their pivot are different
  // transforms.
  static void ExpectMountedAt(ClothingPart& part, Transform* pivot) {
    SCOPED_TRACE(part.gameObject().name);
    EXPECT_EQ(part.transform().parent(), pivot);
    EXPECT_EQ(part.transform().localPosition(), Vector3::zero);
    EXPECT_EQ(part.transform().localScale(), Vector3::one);
    EXPECT_LT(Quaternion::Angle(part.transform().localRotation(), Quaternion::identity), 0.01f);
  }

  FixtureBody body;
};

TEST_F(ClothingRigTest, ShirtPartsOfTheWearersSexArePlacedOnTheirPivotsAndHidden) {
  // Both sexes are run on the same body. The Recycle at the end of each pass takes the shirt off
  // before the next one begins.
  for (bool male : {true, false}) {
    SCOPED_TRACE(male ? "male" : "female");
    Clothing* shirt = Make("clothing_shirt_01");
    ASSERT_NE(shirt, nullptr);
    // Read before wearing, to prove that the root is reparented without moving in the world.
    const Vector3 rootAt = shirt->transform().position();
    body.Wear(*shirt, male, true);

    const std::pair<std::vector<Ref<ClothingPart>>*, Transform*> groups[] = {{&shirt->bodyParts, body.body},
                                                                             {&shirt->rightArmParts, body.armRight},
                                                                             {&shirt->leftArmParts, body.armLeft}};
    for (auto [parts, pivot] : groups)
      for (auto& part : *parts) {
        // Parts of both sexes are switched off, but only those of the wearer's sex move to the
        // pivot; the others stay under the item.
        EXPECT_FALSE(part->gameObject().activeSelf()) << part->gameObject().name;
        if (part->male == male) ExpectMountedAt(*part, pivot);
        else EXPECT_EQ(part->transform().parent(), &shirt->transform());
      }
    EXPECT_EQ(shirt->transform().parent(), body.body);
    EXPECT_EQ(shirt->transform().position(), rootAt) << "the item's root keeps its world pose";
    shirt->Recycle();
  }
}

TEST_F(ClothingRigTest, HatPartsStayShownUnderBothHeadModelsAtTheHeadPivot) {
  Clothing* hat = Make("clothing_hat_00");
  ASSERT_NE(hat, nullptr);
  body.Wear(*hat, false, true);
  for (auto [parts, model] :
       {std::pair{&hat->headParts_A, body.headNormal}, std::pair{&hat->headParts_B, body.headShooting}})
    for (auto& part : *parts) {
      SCOPED_TRACE(part->gameObject().name);
      // The wearer is female, so the female parts are shown and the male ones are off and remain
      // on the item.
      EXPECT_EQ(part->gameObject().activeSelf(), !part->male);
      if (part->male) {
        EXPECT_EQ(part->transform().parent(), &hat->transform());
        continue;
      }
      EXPECT_EQ(part->transform().parent(), model);
      // The part hangs under a head model but sits at the head pivot, so world positions are
      // compared here and not local ones.
      EXPECT_EQ(part->transform().position(), body.head->position());
      EXPECT_LT(Quaternion::Angle(part->transform().rotation(), body.head->rotation()), 0.01f);
    }
  hat->Recycle();

  // With the vertical offset the same parts sit 0.04 lower.
  hat = Make("clothing_hat_00");
  body.Wear(*hat, true, true, true);
  for (auto& part : hat->headParts_A)
    if (part->male) {
      EXPECT_EQ(part->transform().position(), body.head->position() + Vector3(0, -0.04f, 0));
    }
  hat->Recycle();
}

TEST_F(ClothingRigTest, AMissingPivotLeavesItsGroupOnTheItem) {
  Clothing* shirt = Make("clothing_shirt_01");
  Clothing* hat = Make("clothing_hat_00");
  ASSERT_TRUE(shirt && hat);
  // The fifth argument, the right arm's pivot, is null, as are both leg pivots. The right arm
  // parts must stay on the item and active, while the left arm is mounted as usual.
  shirt->Rig(body.head, body.headNormal, body.headShooting, body.body, nullptr, body.armLeft, nullptr, nullptr, true,
             false, false);
  for (auto& part : shirt->rightArmParts) {
    EXPECT_EQ(part->transform().parent(), &shirt->transform());
    EXPECT_TRUE(part->gameObject().activeSelf());
  }
  for (auto& part : shirt->leftArmParts)
    if (part->male) {
      EXPECT_EQ(part->transform().parent(), body.armLeft);
    }

  // Only the pivot of the second head group is null, so headParts_A is mounted and headParts_B
  // stays on the hat; one missing pivot must not stop the other group.
  hat->Rig(body.head, body.headNormal, nullptr, body.body, nullptr, nullptr, nullptr, nullptr, true, false, false);
  for (auto& part : hat->headParts_A)
    if (part->male) {
      EXPECT_EQ(part->transform().parent(), body.headNormal);
    }
  for (auto& part : hat->headParts_B) EXPECT_EQ(part->transform().parent(), &hat->transform());

  // No pivots at all: nothing moves but the root, which goes to the top of the scene.
  Clothing* pants = Make("clothing_pants_00");
  ASSERT_NE(pants, nullptr);
  pants->Rig(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, true, true);
  for (ClothingPart* part : AllParts(*pants)) EXPECT_EQ(part->transform().parent(), &pants->transform());
  EXPECT_EQ(pants->transform().parent(), nullptr);
}

TEST_F(ClothingRigTest, PurgeReturnsTheWornItemOfTheSameTypeOnly) {
  Clothing* first = Make("clothing_shirt_01");
  Clothing* pants = Make("clothing_pants_00");
  ASSERT_TRUE(first && pants);
  // Taken before the first wear, while the parts still have their creation poses.
  const auto firstPoses = Poses(*first);
  body.Wear(*first, true, true);
  body.Wear(*pants, true, true);
  EXPECT_EQ(first->transform().parent(), body.body) << "pants purge no shirt";

  // Wearing the same instance again keeps it.
  body.Wear(*first, true, true);
  // The purge must skip the item being put on, or wearing it twice would send it to the pool.
  EXPECT_EQ(first->transform().parent(), body.body);
  EXPECT_EQ(Pooled("clothing_shirt_01"), 0u);

  Clothing* second = Make("clothing_shirt_02");
  ASSERT_NE(second, nullptr);
  // The last argument is the purge flag. With false, two shirts hang on the body at once; the next
  // call, with true, returns the first and keeps the second.
  body.Wear(*second, true, false);
  EXPECT_EQ(Pooled("clothing_shirt_01"), 0u) << "without the purge both stay";
  body.Wear(*second, true, true);
  EXPECT_EQ(Pooled("clothing_shirt_01"), 1u);
  EXPECT_FALSE(first->gameObject().activeSelf());
  ExpectReassembled(*first, firstPoses);
  EXPECT_EQ(second->transform().parent(), body.body);
  EXPECT_EQ(pants->transform().parent(), body.body);
  for (auto& part : pants->rightLegParts)
    if (part->male) {
      EXPECT_EQ(part->transform().parent(), body.legRight);
    }
}

TEST_F(ClothingRigTest, EveryReturnRestoresTheCreationPosesAndLayer) {
  Clothing* shirt = Make("clothing_shirt_01");
  ASSERT_NE(shirt, nullptr);
  EXPECT_EQ(shirt->defaultLayer, 3);
  const auto poses = Poses(*shirt);
  GameObject* const instance = &shirt->gameObject();
  // Returned once without being worn, so the first pass below already takes a recycled instance
  // and not a fresh one.
  shirt->Recycle();
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    shirt = Make("clothing_shirt_01");
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(&shirt->gameObject(), instance) << "the pool hands out the same instance";
    ExpectReassembled(*shirt, poses);
    // The wearer's sex alternates (male, female, male), so parts mounted in one pass are left on
    // the item in the next and stale poses would show.
    body.Wear(*shirt, cycle % 2 == 0, true, true);
    // The layer is set from the body's root down, so it also reaches the mounted parts. Recycle
    // has to set layer 3 again on the parts as well as on the root.
    Util::SetLayerRecursively(&body.root->gameObject(), 5);
    shirt->Recycle();
    EXPECT_EQ(Pooled("clothing_shirt_01"), 1u);
    ExpectReassembled(*shirt, poses);
    EXPECT_EQ(shirt->gameObject().layer(), 3);
    for (ClothingPart* part : AllParts(*shirt)) EXPECT_EQ(part->gameObject().layer(), 3);
  }
}

TEST_F(ClothingRigTest, AReturnedItemGetsItsTemplateTypeBack) {
  // A wearer mounts a starter hat as head armour; the next user of the pooled hat gets a hat.
  Clothing* hat = Make("clothing_hat_00");
  ASSERT_NE(hat, nullptr);
  // Changes the type on the instance itself, which would stay with it in the pool if the return
  // did not reset it.
  hat->type = T::HEAD_ARMOR;
  body.Wear(*hat, true, true);
  hat->Recycle();
  hat = Make("clothing_hat_00");
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->type, T::HAT);
  hat->Generate(R::RARE);
  // Generate must build its descriptor from the restored type, both for the whole and for its
  // first part.
  EXPECT_EQ(hat->comboDescriptor.type, T::HAT);
  EXPECT_EQ(hat->comboDescriptor.clothingParts.front().type, T::HAT);
}

}  // namespace
}  // namespace game
