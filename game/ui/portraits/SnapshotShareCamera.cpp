// The share portrait camera's read-back hook.
#include "game/ui/portraits/SnapshotShareCamera.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/portraits/ShareSnapshot.h"

namespace game {

using namespace engine;

// Completes the share portrait's capture: after the camera's render, the linked ShareSnapshot
// copies the pixels into its texture; with none linked, nothing is read.
MF_COMPONENT(SnapshotShareCamera);

void SnapshotShareCamera::Describe(TypeBuilder& t) { t.Field("shareSnapshot", &SnapshotShareCamera::shareSnapshot); }

void SnapshotShareCamera::OnPostRender() {
  if (ShareSnapshot* maker = shareSnapshot.get()) maker->ProcessSnapshot();
}

}  // namespace game
