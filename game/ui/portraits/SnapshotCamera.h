// SnapshotCamera: on the best-placement portrait's camera; hands each finished render to the
// portrait to read back.
#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class HighScoreSnapshot;

class SnapshotCamera : public engine::Behaviour, public engine::ICameraRenderCallbacks {
 public:
  engine::Ref<HighScoreSnapshot> highScoreSnapshot;

  void OnPostRender() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
