// The font atlas is baked when a scene loads, before any frame, and serves the texts measured
// then as a bake at the first frame would.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Font.h"
#include "engine/ui/detail/ImGuiBridge.h"

namespace {

using namespace engine;

// Under ctest each test has a process of its own, so the atlas is not yet made when one starts;
// in a shared one an earlier test may have made it.
TEST(FontAtlas, IsBakedWhenASceneLoadsAndNotAgainInTheFirstFrame) {
  engine::testing::TestWorld world(1);
  SceneManager::RegisterScene("plain", [] { GameObject::Create("thing"); });
  const unsigned before = ui_detail::FontAtlasVersion();
  ASSERT_TRUE(world.LoadScene("plain"));
  const unsigned baked = ui_detail::FontAtlasVersion();
  EXPECT_EQ(baked, before == 0 ? 1u : before);
  world.Step();
  EXPECT_EQ(ui_detail::FontAtlasVersion(), baked);
  // A glyph new to the atlas still joins it at the next UI frame.
  EXPECT_FALSE(Font::HasGlyph(U'\u9F98'));
  Font::AddGlyphs("\xE9\xBE\x98");
  world.Step();
  EXPECT_EQ(ui_detail::FontAtlasVersion(), baked + 1);
  if (Font::cjkAvailable()) {
    EXPECT_TRUE(Font::HasGlyph(U'\u9F98'));
  }
}

}  // namespace
