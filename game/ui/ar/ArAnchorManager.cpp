// Plane objects kept in step with the tracking's detected surfaces.
#include "game/ui/ar/ArAnchorManager.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/services/Services.h"

namespace game {

// Starts the tracking session on construction and stops it on destruction; in between, each Sync
// reconciles an id-keyed list with the surfaces reported at that moment. Stale entries go first,
// then the reported surfaces are moved or given an object, so the list holds at most one entry per
// surface id.
ArAnchorManager::ArAnchorManager(engine::TemplateRef planePrefab) : planePrefab_(std::move(planePrefab)) {
  engine::Services::Ar().StartSession();
}

ArAnchorManager::~ArAnchorManager() {
  for (Tracked& p : planes_)
    if (engine::GameObject* g = p.object.get()) engine::Object::Destroy(g);
  engine::Services::Ar().StopSession();
}

void ArAnchorManager::Sync() {
  const std::vector<engine::ArPlane> found = engine::Services::Ar().planes();
  // Destroys as it tests. An object already destroyed elsewhere also counts as lost, so a surface
  // still reported can get a new one below, and each entry that stays has an object to move.
  auto lost = [&](const Tracked& p) {
    bool gone = !p.object ||
                std::none_of(found.begin(), found.end(), [&](const engine::ArPlane& f) { return f.id == p.id; });
    if (gone && p.object) engine::Object::Destroy(p.object.get());
    return gone;
  };
  planes_.erase(std::remove_if(planes_.begin(), planes_.end(), lost), planes_.end());
  for (const engine::ArPlane& f : found) {
    auto known = std::find_if(planes_.begin(), planes_.end(), [&](const Tracked& p) { return p.id == f.id; });
    if (known != planes_.end()) {
      known->object->transform().SetPositionAndRotation(f.center, f.rotation);
      continue;
    }
    if (!planePrefab_) continue;
    engine::GameObject* g = engine::Instantiate(planePrefab_, f.center, f.rotation);
    if (!g) continue;
    g->name = "Plane " + std::to_string(f.id);
    planes_.push_back({f.id, g});
  }
}

}  // namespace game
