#include "game/core/catalogue/CatalogueServices.h"

#include "game/core/jobs/ObjectPoolManager.h"

namespace game {

namespace {
std::optional<SettingsRecord>& Override() {
  static std::optional<SettingsRecord> settings;
  return settings;
}
}  // namespace

SettingsRecord CatalogueServices::CurrentSettings() { return Override() ? *Override() : SettingsRecord{}; }

void CatalogueServices::OverrideSettings(std::optional<SettingsRecord> settings) { Override() = std::move(settings); }

engine::GameObject* CatalogueServices::CreatePooled(const engine::TemplateRef& model, const engine::Vector3& position,
                                                    const engine::Quaternion& rotation) {
  return ObjectPoolManager::CreatePooled(model, position, rotation);
}

}  // namespace game
