/*
 * Fills a line renderer once, at start, by turning a unit vector about the object's forward axis;
 * without a renderer it does nothing.
 */
#include "game/match/world/LineRendererTest.h"

#include "engine/render/LineRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(LineRendererTest);
MF_COMPONENT(MeshCombineChildren);

void LineRendererTest::Describe(TypeBuilder& t) { t.Field("lineRenderer", &LineRendererTest::lineRenderer); }

void LineRendererTest::Start() {
  LineRenderer* lr = lineRenderer.get();
  if (!lr) return;
  // 36 steps of 10 degrees need 37 points: the last, at 360, repeats the first and closes the
  // circle.
  lr->SetPositionCount(37);
  const Vector3 left = -transform().right();
  const Vector3 axis = transform().forward();
  for (int i = 0; i <= 36; ++i)
    lr->SetPosition(i, Quaternion::AngleAxis(static_cast<float>(i) / 36.0f * 360.0f, axis) * left);
}

}  // namespace game
