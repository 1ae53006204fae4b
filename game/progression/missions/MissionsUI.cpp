/*
 * Hands the manager's missions to the slot views and drives their timers. Enabling the panel
 * populates the views, and Update then polls them at intervals; without a manager the views are
 * left as they were.
 */
#include "game/progression/missions/MissionsUI.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progression/missions/MissionSlot.h"
#include "game/progression/missions/MissionsManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(MissionsUI);

void MissionsUI::Describe(TypeBuilder& t) { t.Field("missions", &MissionsUI::missions); }

void MissionsUI::OnEnable() {
  MissionsManager* manager = MissionsManager::Instance();
  if (!manager) return;
  for (const Ref<MissionSlot>& view : missions)
    if (view) view->Populate(manager->GetActiveMissionPtr(view->missionSlot));
}

void MissionsUI::Update() {
  // Starting from 0, nextRefresh lets the first update with a positive clock through.
  if (Time::time <= nextRefresh) return;
  // A copy: a refresh may replace an expired mission and repopulate its view.
  const std::vector<Ref<MissionSlot>> views = missions;
  for (const Ref<MissionSlot>& view : views)
    if (view) view->UpdateTimer();
  nextRefresh = Time::time + 0.25;
}

}  // namespace game
