// Gun models from the catalogue: rolling a record with scripted draws (rarity rules, slots,
// empty answers, modifiers past the curve's end), the bonus gun, and building, recycling and
// rebuilding a pooled model with the record shared with the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "engine/scene/Template.h"
#include "game/combat/weapons/Gun.h"
#include "tests/game/combat/ModelsFixture.h"

namespace game {
namespace {

using namespace engine;
using Ids = std::multiset<std::string>;

// Builds guns from the shared catalogue of the base fixture. Rolling tests script the random draws
// and then call Generate, so the order in which Generate draws is part of what they check.
// Rebuilding tests go through CreateFromDescriptor and Recycle and look at the mounted parts and
// at the pools.
class GunModelTest : public ModelsFixture {
 protected:
  void TearDown() override {
    // The script is shared by the whole program. Draws left over from a test that stopped early
    // would otherwise feed the next one.
    Random::ClearScript();
    ModelsFixture::TearDown();
  }
  Gun* Model(const std::string& id) {
    GameObject* g = factory->CreateGunPrefab(id);
    return g ? g->GetComponent<Gun>() : nullptr;
  }
  static Ids Attachments(const Gun& gun, bool includeInactive) {
    Ids ids;
    // A multiset keeps duplicates, so a part mounted twice shows up. With inactive parts included,
    // hidden ones are listed too.
    for (GunAttachment* a : gun.gameObject().GetComponentsInChildren<GunAttachment>(includeInactive)) ids.insert(a->id);
    return ids;
  }
  std::size_t Queued(const std::string& attachmentId) {
    // The id must be in the catalogue, as the row is used unchecked. A part that has no pool yet
    // counts as 0.
    const PrefabFactory::PrefabEntry* row = PrefabFactory::FindEntry(factory->attachmentEntries, attachmentId);
    ObjectPool* pool = ObjectPoolManager::Instance()->PoolOf(row->gameObject);
    return pool ? pool->Count() : 0;
  }
  // A pistol of 9.5 damage points with an optic and a grip mount, and an optic of +2.5 damage.
  void AddHeavyPistol() {
    Json gun = Json::parse(R"({"name": "heavy", "components": [{"type": "Gun", "id": "heavy", "gunType": 0,
        "baseDamageStat": 9.5, "baseRateOfFireStat": 11, "baseAccuracyStat": -2, "bursts": 1,
        "opticAttachmentPoint": "heavy/Optic", "gripAttachmentPoint": "heavy/Grip"}],
        "children": [{"name": "Optic"}, {"name": "Grip"}]})");
    Json optic = Json::parse(R"({"name": "tests_optic", "components": [{"type": "GunAttachment", "id": "tests_optic",
        "attachmentType": 0, "damageModifier": 2.5, "accuracyModifier": -1, "capacityModifier": 7}]})");
    // Call this before Model("heavy"): the factory finds models through the entry lists, while
    // rolling picks from the organized id lists. The optic is the only part listed for pistols,
    // which leaves the grip mount with nothing that fits.
    factory->weaponEntries.push_back({"heavy", Templates::Register("Tests/heavy", gun)});
    factory->attachmentEntries.push_back({"tests_optic", Templates::Register("Tests/tests_optic", optic)});
    auto& o = factory->organizedEntries;
    o.pistolIds.push_back("heavy");
    o.attachmentIds_PISTOL = {"tests_optic"};
    o.attachmentIds_OPTIC = {"tests_optic"};
  }
};

TEST_F(GunModelTest, TheSidearmAtCommonIsRolledUncommonWithOneAttachment) {
  Gun* gun = Model("pistol_1911");
  ASSERT_NE(gun, nullptr);
  // Slots in order optic, magazine, grip, muzzle: the first; then the first optic for pistols.
  Random::Script({0.0f, 0.0f});
  gun->Generate(Rarity::COMMON);
  ASSERT_TRUE(gun->descriptor);
  const Gun::GunDescriptor& d = *gun->descriptor;
  EXPECT_EQ(d.rarity, Rarity::UNCOMMON);
  EXPECT_EQ(d.attachmentIds, std::vector<std::string>{"optic_reddot"});
  // The sidearm's own 2 points and 1 from the optic. The angle is then derived from the sum.
  EXPECT_FLOAT_EQ(d.accuracyStat, 2 + 1);
  EXPECT_FLOAT_EQ(d._actualAngle, Gun::ActualAngle(3, Gun::Type::PISTOL));
  EXPECT_EQ(d.worldCounterpartId, 0);
  EXPECT_EQ(d.shotSound, GameSound(0));
  // Both draws were used and no more were asked for: one for the slot, one for the attachment.
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  Transform* optic = gun->opticAttachmentPoint.get();
  ASSERT_EQ(optic->childCount(), 1);
  EXPECT_EQ(optic->GetChild(0)->gameObject().name, "optic_reddot");
  EXPECT_EQ(optic->GetChild(0)->localScale(), Vector3::one);

  Gun* other = Model("pistol_revolver");
  // Another common gun stays common and bare, so the raised rarity above is particular to the
  // sidearm. COUNT, which is no real rarity, is kept as given and adds nothing.
  other->Generate(Rarity::COMMON);
  EXPECT_EQ(other->descriptor->rarity, Rarity::COMMON);
  EXPECT_TRUE(other->descriptor->attachmentIds.empty());
  Gun* counted = Model("smg_uzi");
  counted->Generate(Rarity::COUNT);
  EXPECT_EQ(counted->descriptor->rarity, Rarity::COUNT);
  EXPECT_TRUE(counted->descriptor->attachmentIds.empty());
}

TEST_F(GunModelTest, ARareRollOfThreeOnTwoMountsGivesTwo) {
  Gun* gun = Model("shotgun_double");
  ASSERT_NE(gun, nullptr);
  // r at the top of the weights draws 3; then stock (first slot) and muzzle, each the one
  // id its white list allows.
  Random::Script({1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  // The five draws are the number of attachments, then a slot and an id for each of the two
  // mounts. The third attachment has no mount left and is dropped without a further draw.
  gun->Generate(Rarity::RARE);
  const Gun::GunDescriptor& d = *gun->descriptor;
  EXPECT_EQ(d.rarity, Rarity::RARE);
  EXPECT_EQ(d.attachmentIds, (std::vector<std::string>{"stock_heavy", "muzzle_choke"}));
  // The gun's 2 points plus 1.5 and 2 from the two attachments.
  EXPECT_FLOAT_EQ(d.accuracyStat, 2 + 1.5f + 2);
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  EXPECT_EQ(gun->stockAttachmentPoint->childCount(), 1);
  EXPECT_EQ(gun->muzzleAttachmentPoint->childCount(), 1);
}

TEST_F(GunModelTest, AnEmptyAnswerDropsTheSlotAndModifiersPastTheEndsClamp) {
  AddHeavyPistol();
  Gun* gun = Model("heavy");
  ASSERT_NE(gun, nullptr);
  // The grip first: no grip fits, so nothing is added and the optic is drawn next.
  Random::Script({0.99f, 0.0f, 0.0f});
  // An uncommon gun gets one attachment, and the grip that found nothing doesn't use it up. 0.99
  // picks the last of the two slots, then the zeros pick the optic mount and its only part.
  gun->Generate(Rarity::UNCOMMON);
  const Gun::GunDescriptor& d = *gun->descriptor;
  EXPECT_EQ(d.attachmentIds, std::vector<std::string>{"tests_optic"});
  // The record keeps the raw sum, 9.5 + 2.5 = 12. Only the derived values are held to the curve's
  // ends, so the stats themselves may lie outside 0 to 10.
  EXPECT_FLOAT_EQ(d.damageStat, 12);
  EXPECT_FLOAT_EQ(d.accuracyStat, -3);
  EXPECT_EQ(d.capacity, 7);
  EXPECT_FLOAT_EQ(d._actualDamage, 0.28f) << "12 points read as 10";
  EXPECT_FLOAT_EQ(d._actualPeriod, 0.3f);
  EXPECT_FLOAT_EQ(d._actualAngle, 6) << "-3 points read as 0";
  EXPECT_EQ(d._actualRange, 10);
}

TEST_F(GunModelTest, TheBonusGunIsCommonOrUncommonAndItsModelIsGone) {
  // These rolls aren't scripted, so the checks are ones that hold for whatever is drawn.
  for (int i = 0; i < 20; ++i) {
    const Gun::GunDescriptor d = Gun::GenerateBonusDescriptor();
    ASSERT_NE(PrefabFactory::FindEntry(factory->weaponEntries, d.baseId)->id, "") << d.baseId;
    EXPECT_TRUE(d.rarity == Rarity::COMMON || d.rarity == Rarity::UNCOMMON) << int(d.rarity);
    EXPECT_FALSE(d.isReward) << "the grant marks it";
  }
  // A frame passes before the search, so a model given up at the end of a frame counts as gone.
  world.Step();
  for (const auto& row : factory->weaponEntries) EXPECT_EQ(GameObject::Find(row.id), nullptr) << row.id;
}

TEST_F(GunModelTest, RebuildingAReusedModelMountsOnlyTheDefaultsAndTheNewAttachments) {
  auto first = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
  first->baseId = "rifle_m4";
  first->type = Gun::Type::RIFLE;
  first->attachmentIds = {"muzzle_silencer", "optic_holo"};
  Gun* gun = Gun::CreateFromDescriptor(first);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->descriptor.get(), first.get()) << "the model shares the caller's record";
  // Building writes into the caller's record: the silencer sets the flag and selects the silenced
  // sound. The rifle's built-in magazine and stock are mounted as well, though the record doesn't
  // list them.
  EXPECT_TRUE(first->silenced);
  EXPECT_EQ(first->shotSound, gun->fireSound_Silenced);
  EXPECT_EQ(Attachments(*gun, false), (Ids{"muzzle_silencer", "optic_holo", "rifle_m4_magazine", "rifle_m4_stock"}));
  world.Step(2);
  for (GunAttachment* a : gun->gameObject().GetComponentsInChildren<GunAttachment>(false))
    EXPECT_EQ(a->transform().localScale(), Vector3::one) << a->id << " keeps its size after its first frames";

  gun->Recycle();
  // Recycling the gun sends each added attachment back to its own pool, ready for another gun.
  EXPECT_EQ(Queued("muzzle_silencer"), 1u);
  EXPECT_EQ(Queued("optic_holo"), 1u);

  auto second = std::make_shared<Gun::GunDescriptor>(*first);
  // The copy carries the flag set by the first build, and building doesn't clear a flag that
  // arrives set, so it is reset here.
  second->silenced = false;
  second->attachmentIds = {"magazine_drum"};
  Gun* again = Gun::CreateFromDescriptor(second);
  ASSERT_EQ(again, gun) << "the pool hands the same model out";
  EXPECT_EQ(Attachments(*again, false), (Ids{"magazine_drum", "rifle_m4_stock"}));
  EXPECT_EQ(Attachments(*again, true), (Ids{"magazine_drum", "rifle_m4_magazine", "rifle_m4_stock"}))
      << "the built-in magazine is hidden, nothing of the first use is left";
  EXPECT_FALSE(second->silenced);
  EXPECT_EQ(second->shotSound, gun->fireSound);
  EXPECT_TRUE(first->silenced) << "the first record is untouched";

  // Swapping the drum for an extended magazine returns the drum to its pool.
  second->attachmentIds = {"magazine_drum", "magazine_extended"};
  again->Recycle();
  Gun* third = Gun::CreateFromDescriptor(second);
  EXPECT_EQ(Attachments(*third, false), (Ids{"magazine_extended", "rifle_m4_stock"}));
  // Recycling put the drum in its pool and this build took it out again. The extended magazine,
  // listed later for the same mount, then replaced it, which brings the count back to 1.
  EXPECT_EQ(Queued("magazine_drum"), 1u);
}

TEST_F(GunModelTest, SilencingIsWrittenBackAndAnUnmountableAttachmentIsDropped) {
  auto d = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
  d->attachmentIds = {"muzzle_silencer"};
  Gun* a = Gun::CreateFromDescriptor(d);
  a->Recycle();
  // The second build starts from a record already marked as silenced and must end in the same
  // state, with the silenced sound still chosen.
  Gun* b = Gun::CreateFromDescriptor(d);
  EXPECT_TRUE(d->silenced);
  EXPECT_EQ(d->shotSound, GameSound::Gameplay_Fire_1911_Silenced);
  b->Recycle();

  auto revolver = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
  revolver->baseId = "pistol_revolver";
  revolver->attachmentIds = {"magazine_extended"};  // no magazine mount
  revolver->silenced = true;
  Gun* r = Gun::CreateFromDescriptor(revolver);
  EXPECT_TRUE(Attachments(*r, true).empty());
  // The attachment was taken out for the build, found no mount and went back to its pool, so it
  // isn't left loose in the world.
  EXPECT_EQ(Queued("magazine_extended"), 1u);
  EXPECT_EQ(revolver->attachmentIds, std::vector<std::string>{"magazine_extended"}) << "the record keeps the id";
  EXPECT_TRUE(revolver->silenced) << "kept as it arrived";
  // The sound follows the silencer actually mounted and not the flag, so this record is marked
  // silenced and still gets the loud shot.
  EXPECT_EQ(revolver->shotSound, GameSound::Gameplay_Fire_Python);

  auto unknown = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
  unknown->baseId = "no_such_gun";
  Gun* first = Gun::CreateFromDescriptor(unknown);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, factory->weaponEntries.front().id) << "an unknown id gives the catalogue's first gun";
  EXPECT_EQ(Gun::CreateFromDescriptor(nullptr), nullptr);
}

}  // namespace
}  // namespace game
