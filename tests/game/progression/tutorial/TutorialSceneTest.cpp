// The tutorial's scene is the arena's copy (tools/tutorial/gen_tutorial.py): every object the
// generator leaves alone matches the arena object for object, so an arena edit that was not
// carried over by running the generator again fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/FileRead.h"
#include "engine/json/Value.h"

namespace tutorialtest {
namespace {

using engine::json::Value;

Value Scene(const char* name) {
  std::string error;
  auto text = engine::ReadWholeFile(std::string(MF_SOURCE_DIR) + "/data/scenes/" + name, 64u << 20, error);
  EXPECT_TRUE(text) << name << ": " << error;
  auto v = text ? Value::Parse(*text) : std::nullopt;
  EXPECT_TRUE(v) << name;
  return v ? *v : Value();
}

const Value* Named(const Value& objects, const std::string& name) {
  for (const Value& o : objects.Items())
    if (o["name"].AsString() == name) return &o;
  return nullptr;
}

TEST(TutorialScene, KeepsEveryArenaObjectItDoesNotChange) {
  const Value arena = Scene("battleMap2.json");
  const Value tutorial = Scene("battleMapTutorial.json");
  ASSERT_TRUE(arena["objects"].IsArray());
  ASSERT_TRUE(tutorial["objects"].IsArray());
  const std::set<std::string> changed{"Arena", "MatchManager", "Hud"};
  for (const Value& o : arena["objects"].Items()) {
    const std::string name = o["name"].AsString();
    const Value* copy = Named(tutorial["objects"], name);
    ASSERT_NE(copy, nullptr) << name;
    if (!changed.count(name)) {
      EXPECT_TRUE(*copy == o) << name << " differs from the arena's: run the generator";
    }
  }
  EXPECT_EQ(tutorial["objects"].Size(), arena["objects"].Size() + 1) << "the arena's objects and the Tutorial marks";
  EXPECT_NE(Named(tutorial["objects"], "Tutorial"), nullptr);
}

}  // namespace
}  // namespace tutorialtest
