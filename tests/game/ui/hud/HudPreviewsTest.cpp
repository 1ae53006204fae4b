// The arena HUD's preview camera: it films only the UI layer the slot models sit on, and follows
// the screen's size and the canvas's pixel space.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiLayerCamera.h"
#include "tests/game/match/MatchFixture.h"

namespace {

using namespace matchtest;

class HudPreviews : public MatchWorld {};

TEST_F(HudPreviews, CameraFilmsTheUiLayerIntoAScreenSizedTextureTheImageShowsWhole) {
  Arena();
  world.Step();
  GameObject* camObject = GameObject::Find("Hud/Gameplay/Slots/PreviewCamera");
  GameObject* imageObject = GameObject::Find("Hud/Gameplay/Slots/Previews");
  ASSERT_TRUE(camObject && imageObject);
  Camera* cam = camObject->GetComponent<Camera>();
  auto* image = imageObject->GetComponent<RawImage>();
  ASSERT_TRUE(cam && image && cam->targetTexture);
  EXPECT_EQ(image->texture, cam->targetTexture);
  EXPECT_TRUE(cam->cullingMask.Contains(Layers::UI));
  EXPECT_FALSE(cam->cullingMask.Contains(Layers::Default));
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    world.Step();
    EXPECT_EQ(cam->targetTexture->width(), w);
    EXPECT_EQ(cam->targetTexture->height(), h);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, h / 2.0f);
    EXPECT_NEAR(cam->transform().position().x, w / 2.0f, 1e-3);
    EXPECT_NEAR(cam->transform().position().y, h / 2.0f, 1e-3);
    EXPECT_NEAR(image->uvRect.x, 0, 1e-4);
    EXPECT_NEAR(image->uvRect.y, 0, 1e-4);
    EXPECT_NEAR(image->uvRect.width, 1, 1e-4);
    EXPECT_NEAR(image->uvRect.height, 1, 1e-4);
  }
}

// The camera is placed again only when something could have moved it: each change below must
// bring it back to the canvas's pixel space, exactly as a placement every frame would.
TEST_F(HudPreviews, CameraReturnsToThePixelSpaceAfterAnythingMovesIt) {
  Arena();
  world.Step(2);
  Camera* cam = GameObject::Find("Hud/Gameplay/Slots/PreviewCamera")->GetComponent<Camera>();
  Transform& slots = GameObject::Find("Hud/Gameplay/Slots")->transform();
  Transform& ct = cam->transform();
  const std::pair<const char*, std::function<void()>> changes[] =
      {{"camera moved", [&] { ct.SetPosition(Vector3(3, 4, 5)); }},
       {"camera turned", [&] { ct.SetRotation(Quaternion::Euler(0, 30, 0)); }},
       {"camera moved locally", [&] { ct.SetLocalPosition(Vector3(1, 1, 1)); }},
       {"parent moved", [&] { slots.SetLocalPosition(slots.localPosition() + Vector3(7, -3, 0)); }},
       {"parent turned", [&] { slots.SetLocalRotation(Quaternion::Euler(0, 0, 10)); }},
       {"far plane", [&] { cam->farClipPlane *= 2; }},
       {"screen", [&] { Screen::SetSize(1024, 600); }}};
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    world.Step();
    const Vector3 at(Screen::width() / 2.0f, Screen::height() / 2.0f, -cam->farClipPlane / 2);
    EXPECT_LT(Vector3::Distance(ct.position(), at), 1e-3f);
    EXPECT_GT(Quaternion::Dot(ct.rotation(), Quaternion::identity), 1 - 1e-6f);
    world.Step();
    EXPECT_LT(Vector3::Distance(ct.position(), at), 1e-3f) << "and stays there";
  }
}

// The image's texture coordinates are worked out again only when its rectangle could have moved
// on the screen: after each change below they must be those of its corners now. (The HUD stamps
// itself during a frame, so the changes are made between two late updates of its own.)
TEST_F(HudPreviews, ImageCoordinatesFollowEveryChangeOnTheWayToTheCanvas) {
  Arena();
  world.Step(2);
  GameObject* previews = GameObject::Find("Hud/Gameplay/Slots/Previews");
  auto* image = previews->GetComponent<RawImage>();
  auto* layer = previews->GetComponent<game::UiLayerCamera>();
  ASSERT_TRUE(image && layer);
  auto& rt = static_cast<RectTransform&>(image->transform());
  auto& slots = static_cast<RectTransform&>(GameObject::Find("Hud/Gameplay/Slots")->transform());
  Transform& gameplay = GameObject::Find("Hud/Gameplay")->transform();
  const std::pair<const char*, std::function<void()>> changes[] =
      {{"nothing", [] {}},
       {"image resized", [&] { rt.SetSizeDelta(rt.sizeDelta() + Vector2(40, -20)); }},
       {"image anchored", [&] { rt.SetAnchors(Vector2(0.1f, 0.2f), Vector2(0.6f, 0.9f)); }},
       {"image moved", [&] { rt.SetAnchoredPosition(Vector2(15, 25)); }},
       {"parent resized", [&] { slots.SetSizeDelta(slots.sizeDelta() + Vector2(-30, 50)); }},
       {"parent pivot", [&] { slots.SetPivot(Vector2(0, 1)); }},
       {"grandparent moved", [&] { gameplay.SetLocalPosition(gameplay.localPosition() + Vector3(12, 8, 0)); }},
       {"grandparent scaled", [&] { gameplay.SetLocalScale(Vector3(0.5f, 2, 1)); }},
       {"grandparent turned", [&] { gameplay.SetLocalRotation(Quaternion::Euler(0, 0, 15)); }},
       {"coordinates overwritten", [&] { image->uvRect = Rect(0, 0, 1, 1); }},
       {"screen", [&] { Screen::SetSize(1600, 900); }}};
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    world.Step();
    layer->LateUpdate();
    change();
    layer->LateUpdate();
    Vector3 c[4];
    rt.GetWorldCorners(c);
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Rect want(c[0].x / w, c[0].y / h, (c[2].x - c[0].x) / w, (c[2].y - c[0].y) / h);
    EXPECT_EQ(image->uvRect, want);
  }
}

}  // namespace
