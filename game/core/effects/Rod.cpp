/*
 * Picks once in Start and assigns the chosen material as the shared one; nothing changes
 * afterwards.
 */
#include "game/core/effects/Rod.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(Rod);

void Rod::Describe(TypeBuilder& t) { t.Field("materials", &Rod::materials); }

void Rod::Start() {
  // The upper bound is excluded, so the draw is 0 to 8; with six materials, draws 6, 7 and 8 leave
  // the mesh as it was.
  const int index = Random::Range(0, 9);
  Debug::Log("随机数" + std::to_string(index));
  SkinnedMeshRenderer* r = GetComponent<SkinnedMeshRenderer>();
  if (!r || index >= static_cast<int>(materials.size()) || !materials[index]) return;
  r->SetSharedMaterial(materials[index]);
}

}  // namespace game
