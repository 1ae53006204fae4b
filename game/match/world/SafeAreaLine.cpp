// The target circle's ring, rebuilt only when its circle moves.
#include "game/match/world/SafeAreaLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

MF_COMPONENT(SafeAreaLine);

void SafeAreaLine::Describe(TypeBuilder& t) { t.Field("segments", &SafeAreaLine::segments); }

void SafeAreaLine::LateUpdate() {
  LineRenderer* line = GetComponent<LineRenderer>();
  if (!line) return;
  Vector3 c = transform().position();
  // The zone's own target radius, so the ring always shows the circle that counts.
  float r = PlayAreaWall::safeZoneRadius;
  if (c == builtCenter_ && r == builtRadius_) return;
  builtCenter_ = c;
  builtRadius_ = r;
  const int n = std::clamp(segments, 3, 720);
  std::vector<Vector3> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
    points[static_cast<std::size_t>(i)] = c + Vector3(std::cos(a) * r, 0, std::sin(a) * r);
  }
  line->useWorldSpace = true;
  line->loop = true;
  line->SetPositions(points);
}

}  // namespace game
