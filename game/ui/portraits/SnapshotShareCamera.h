// SnapshotShareCamera: on the share portrait's camera; hands each finished render to the share
// portrait to read back.
#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class ShareSnapshot;

class SnapshotShareCamera : public engine::Behaviour, public engine::ICameraRenderCallbacks {
 public:
  engine::Ref<ShareSnapshot> shareSnapshot;

  void OnPostRender() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
