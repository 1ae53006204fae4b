// What the catalogue reads of other core services, in one place: the tunables in force (item
// blacklist and gun drop rates) and the object pool.
#pragma once
#include <optional>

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
  // The tunables in force: the override when one is set, else the built-in defaults, until
  // the settings service answers for the room or the global copy.
  static SettingsRecord CurrentSettings();
  // Replaces the tunables read until it is called again with none (tests).
  static void OverrideSettings(std::optional<SettingsRecord> settings);

  // A reusable instance of the template from the object pool, placed and active.
  static engine::GameObject* CreatePooled(const engine::TemplateRef& model, const engine::Vector3& position,
                                          const engine::Quaternion& rotation);
};

}  // namespace game
