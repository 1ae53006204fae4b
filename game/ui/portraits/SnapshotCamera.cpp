// The best-placement portrait camera's read-back hook.
#include "game/ui/portraits/SnapshotCamera.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/portraits/HighScoreSnapshot.h"

namespace game {

using namespace engine;

// Completes the capture started by PortraitMaker: when the camera has rendered, the linked
// portrait copies the pixels into its texture; with no portrait linked, nothing is read.
MF_COMPONENT(SnapshotCamera);

void SnapshotCamera::Describe(TypeBuilder& t) { t.Field("highScoreSnapshot", &SnapshotCamera::highScoreSnapshot); }

void SnapshotCamera::OnPostRender() {
  if (HighScoreSnapshot* maker = highScoreSnapshot.get()) maker->ProcessSnapshot();
}

}  // namespace game
