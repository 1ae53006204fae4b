// The laser sight flag's scene data.
#include "game/combat/weapons/LaserPointer.h"

#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(LaserPointer);

// isHidden is registered along with the authored fields, so a template can set how the pointer
// starts; Hide and Show then overwrite that value and touch neither the line nor laserHit.
void LaserPointer::Describe(engine::TypeBuilder& t) {
  t.Field("lineRenderer", &LaserPointer::lineRenderer)
      .Field("castMask", &LaserPointer::castMask)
      .Field("lengthMeasure", &LaserPointer::lengthMeasure)
      .Field("isHidden", &LaserPointer::isHidden)
      .Field("hideAngle", &LaserPointer::hideAngle)
      .Field("laserHit", &LaserPointer::laserHit);
}

}  // namespace game
