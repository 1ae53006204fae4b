// The data checker's look at the catalogue's gun, attachment, head, body and ragdoll models:
// the authored set passes, and each broken model is reported by its name.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Template.h"
#include "game/combat/ModelCheck.h"
#include "tests/game/combat/ModelsFixture.h"

namespace game {
namespace {

using namespace engine;

// Runs the model checker over the loaded catalogue and compares the problem texts it collects. The
// authored set must give none. For the broken set, rows of the factory are pointed at edited
// copies of their templates before the checker runs, so each fault travels through the same
// catalogue entries the game uses. Every test loads its own factory in the fixture's SetUp, which
// keeps the edits of one test out of the other.
class ModelCheckTest : public ModelsFixture {
 protected:
  std::vector<std::string> Run() {
    std::vector<std::string> problems;
    ModelCheck::Run(*factory, problems);
    return problems;
  }
  // A copy of a row's template with one edit to its node.
  TemplateRef Edited(const TemplateRef& t, const std::function<void(Json&)>& edit) {
    // The edit works on a copy of the node, leaving the registered original as it was. The new
    // path keeps the old one behind a prefix, which is why the body messages below read
    // "Tests/Broken/Models/Bodies/Tolvane".
    Json node = t->node;
    edit(node);
    return Templates::Register("Tests/Broken/" + t->path, node);
  }
  // Looks at direct children only and gives null when the name is absent. The callers dereference
  // the result unchecked, so renaming a node in the models means updating the names here.
  static Json* Child(Json& node, const std::string& name) {
    Json* children = node.Modify("children");
    if (!children) return nullptr;
    for (std::size_t i = 0; i < children->Size(); ++i)
      if ((*children)[i]["name"] == name) return children->Modify(i);
    return nullptr;
  }
  // Needs a non-empty component list, and the edits rely on the model's own component standing
  // first in it.
  static Json& FirstComponent(Json& node) { return *node.Modify("components")->Modify(std::size_t{0}); }
  // Compares the whole text, so any change in a message's wording has to be repeated in the
  // expected list.
  static bool Has(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(), [&](auto& p) { return p == text; });
  }
};

TEST_F(ModelCheckTest, TheAuthoredModelsPass) {
  const auto problems = Run();
  // The streamed front() is evaluated only when the expectation fails, that is, when the list has
  // an entry.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ModelCheckTest, EachBrokenModelIsReportedByName) {
  // Returns a reference into the factory's own rows, so assigning to gameObject changes what the
  // checker reads. The id must exist, as the search result is dereferenced unchecked.
  auto rowOf = [](std::vector<PrefabFactory::PrefabEntry>& rows, const std::string& id) -> PrefabFactory::PrefabEntry& {
    return *std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.id == id; });
  };
  auto& gun = rowOf(factory->weaponEntries, "smg_mp5");
  // Four faults in one model must give four messages: the checker may not stop at the first one it
  // finds.
  gun.gameObject = Edited(gun.gameObject, [](Json& n) {
    FirstComponent(n).Set("gunType", 2);
    FirstComponent(n).Set("bursts", 0);
    FirstComponent(n).Set("fireSound", 900);
    FirstComponent(n).Set("attachmentWhiteList", Json::Array({"optic_laser"}));
  });
  auto& noGun = rowOf(factory->weaponEntries, "pistol_compact");
  noGun.gameObject = Edited(noGun.gameObject, [](Json& n) { n.Erase("components"); });
  auto& attachment = rowOf(factory->attachmentEntries, "grip_angled");
  attachment.gameObject = Edited(attachment.gameObject, [](Json& n) { FirstComponent(n).Set("attachmentType", 0); });
  auto& head = rowOf(factory->headEntries, "female_head_03");
  head.gameObject = Edited(head.gameObject, [](Json& n) {
    FirstComponent(n).Set("id", "female_head_3");
    FirstComponent(n).Set("headModel_shooting", nullptr);
  });
  factory->tolvane = Edited(factory->tolvane, [](Json& n) {
    // The hand sits five levels down and Child searches one level at a time, hence the chain.
    // Without children the hand has nothing to serve as the aim pivot.
    Json* hand = Child(*Child(*Child(*Child(*Child(n, "Bip001"), "body_pivot"), "tolvane"), "arm_right_pivot"),
                       "Bip001 R Finger0");
    hand->Erase("children");
    // This edits the body's root, giving it an id that a clothing row already uses.
    FirstComponent(n).Set("id", "clothing_hat_00");
  });
  factory->ragdollPrefab = Edited(factory->ragdollPrefab,
                                  [](Json& n) { Child(n, "Bip001 L Foot")->Erase("components"); });

  const auto problems = Run();
  for (const char* expected : {
           "gun smg_mp5: listed as SMG but the model is RIFLE",
           "gun smg_mp5: bursts 0 (at least 1)",
           "gun smg_mp5: fireSound 900 is no sound",
           "gun smg_mp5: its attachment list names \"optic_laser\", which no attachment row has",
           "gun pistol_compact: no Gun component on the model",
           "attachment grip_angled: listed for slot 4 but the model's slot is 0",
           "head female_head_03: the model's id is \"female_head_3\"",
           "head female_head_03: no shooting head model",
           "body Tests/Broken/Models/Bodies/Tolvane: \"Bip001 R Finger0\" has no child for the aim pivot",
           "body Tests/Broken/Models/Bodies/Tolvane: its id \"clothing_hat_00\" is also a clothing id",
           "ragdoll: node \"Bip001 L Foot\" has no rigid body",
       })
    EXPECT_TRUE(Has(problems, expected)) << expected;
  // The exact count catches extra or repeated reports, which the search for expected texts would
  // let through.
  EXPECT_EQ(problems.size(), 11u);
}

}  // namespace
}  // namespace game
