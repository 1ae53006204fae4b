// The HUD's camera shake in the arena as its scene data places it: the HUD object's shake moves
// the rig's camera and puts it back at rest, and does nothing in the table-top mode.
#include <cmath>

#include "engine/core/Quaternion.h"
#include "game/core/profile/GameController.h"
#include "game/core/util/CameraShake.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/ArenaFixture.h"

namespace {

using namespace engine;

class ArenaShake : public arenatest::ArenaWorld {
 protected:
  ~ArenaShake() override { game::GameController::arMode = false; }
};

TEST_F(ArenaShake, TheHudShakesTheRigCameraAndPutsItBack) {
  GameObject* camera = GameObject::Find("MainCameraTarget/Main Camera");
  ASSERT_NE(camera, nullptr);
  game::UIManager* ui = game::UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  auto* shake = ui->GetComponent<game::CameraShake>();
  ASSERT_NE(shake, nullptr) << "the HUD object carries the shake";
  EXPECT_EQ(shake->cameraTransform.get(), &camera->transform());
  const Vector3 rest = camera->transform().localPosition();
  const Quaternion restRotation = camera->transform().localRotation();

  game::UIManager::ShakeCamera(0.5f, 0.3f);
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    world.Step();
    moved = moved || camera->transform().localPosition() != rest;
  }
  EXPECT_TRUE(moved);
  world.StepSeconds(0.3);
  EXPECT_EQ(camera->transform().localPosition(), rest);
  EXPECT_GT(std::abs(Quaternion::Dot(camera->transform().localRotation(), restRotation)), 0.99999f);

  game::GameController::arMode = true;
  game::UIManager::ShakeCamera(0.5f, 0.3f);
  for (int i = 0; i < 5; ++i) {
    world.Step();
    EXPECT_EQ(camera->transform().localPosition(), rest) << "no shake in the table-top mode";
  }
}

}  // namespace
