/*
 * Writes the label once at each enabling, so a change of room while the object stays enabled is
 * not picked up. Offline mode is tested before the room, so it decides the text whether or not a
 * room exists.
 */
#include "game/core/net/GameNameScript.h"

#include "engine/net/NetClient.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

MF_COMPONENT(GameNameScript);

void GameNameScript::Describe(TypeBuilder& t) { t.Field("text", &GameNameScript::text); }

void GameNameScript::OnEnable() {
  const RoomInfo* room = NetworkManagerQor::Client().room();
  if (NetworkManagerQor::IsInOfflineMode()) {
    if (Text* t = text.get()) t->text = "Offline Mode";
  } else if (!room) {
    gameObject().SetActive(false);
  } else if (Text* t = text.get()) {
    t->text = "Game: " + room->name;
  }
}

}  // namespace game
