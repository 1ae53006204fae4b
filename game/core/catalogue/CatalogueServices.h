// What the catalogue reads of other core services, in one place: the tunables in force (item
// blacklist and gun drop rates) and the object pool.
#pragma once
#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/settings/SettingsRecord.h"

namespace engine {
class GameObject;
}

namespace game {

class CatalogueServices {
 public:
  // The tunables in force, as the settings service gives them (the room's copy in a room).
  static std::shared_ptr<const SettingsRecord> CurrentSettings();

  // A reusable instance of the template from the object pool, placed and active.
  static engine::GameObject* CreatePooled(const engine::TemplateRef& model, const engine::Vector3& position,
                                          const engine::Quaternion& rotation);
};

}  // namespace game
