/*
 * Registers the component with two named fields and reduces its settings to the area number the
 * builder uses, or to the blocking value.
 */
#include "engine/nav/NavArea.h"

#include "engine/nav/NavAreas.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(NavArea);

void NavArea::Describe(TypeBuilder& t) { t.Field("area", &NavArea::area).Field("walkable", &NavArea::walkable); }

int NavArea::EffectiveArea() const {
  if (!walkable || !NavAreas::IsValid(area) || area == NavAreas::NotWalkable) return NavMeshSource::kBlocking;
  return area;
}

}  // namespace engine
