/*
 * Forwards the catalogue's two outside needs, the current settings and pooled instances, to their
 * services without keeping any state, so the catalogue's calls have one narrow place to pass
 * through.
 */
#include "game/core/catalogue/CatalogueServices.h"

#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"

namespace game {

std::shared_ptr<const SettingsRecord> CatalogueServices::CurrentSettings() {
  return ServerSideSettings::CurrentSettings();
}

engine::GameObject* CatalogueServices::CreatePooled(const engine::TemplateRef& model, const engine::Vector3& position,
                                                    const engine::Quaternion& rotation) {
  return ObjectPoolManager::CreatePooled(model, position, rotation);
}

}  // namespace game
