/*
 * Turns lobby room lists into a queue of offers and shows them one at a time.
 * OnReceivedRoomListUpdate compares the list with a snapshot of the previous one and queues the
 * names it has not seen. Update takes at most one entry a frame while no prompt is up, drops it if
 * it has expired, and hands it to the widget of the current mode. The prompting flag then holds
 * the queue until DonePrompting clears it.
 */
#include "game/core/net/JoinGamePromptController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/JoinGamePrompt.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/settings/ServerSideSettings.h"

namespace game {

using namespace engine;

MF_COMPONENT(JoinGamePromptController);

Ref<JoinGamePromptController> JoinGamePromptController::_instance;

bool JoinGamePromptController::PromptInfo::Expired() const {
  if (!roomInfo) return true;
  // A maximum of 0 is a room without a limit, which never fills.
  const bool full = roomInfo->maxPlayers > 0 && roomInfo->playerCount >= roomInfo->maxPlayers;
  // With a maximum of 4, a room of 4 players is full and one of 3 is not; an entry stamped at 20 s
  // expires at 30 s.
  return roomInfo->removedFromList || !roomInfo->isOpen || full || Time::time >= timestamp + lifetimeSeconds;
}

void JoinGamePromptController::Describe(TypeBuilder& t) {
  t.Field("displayMode", &JoinGamePromptController::displayMode)
      .Field("startPrompt", &JoinGamePromptController::startPrompt)
      .Field("deathPrompt", &JoinGamePromptController::deathPrompt)
      .Field("bottomPrompt", &JoinGamePromptController::bottomPrompt)
      .Method("SwitchDisplayMode", &JoinGamePromptController::SwitchDisplayModeNumber)
      .Method("RestoreDisplayMode", &JoinGamePromptController::RestoreDisplayMode)
      .Method("DonePrompting", &JoinGamePromptController::DonePrompting);
}

void JoinGamePromptController::Awake() {
  _instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

JoinGamePrompt* JoinGamePromptController::WidgetFor(DisplayMode mode) const {
  switch (mode) {
    case DisplayMode::START: return startPrompt.get();
    case DisplayMode::DEATH: return deathPrompt.get();
    case DisplayMode::BOTTOM: return bottomPrompt.get();
    default: return nullptr;
  }
}

// Only one earlier mode is kept: BOTTOM, START, OFF and then a restore gives START. Clearing a
// widget also calls DonePrompting, so a switch lets the queue go on.
void JoinGamePromptController::SwitchDisplayMode(DisplayMode mode) {
  lastDisplayMode = displayMode;
  for (JoinGamePrompt* w : {startPrompt.get(), deathPrompt.get(), bottomPrompt.get()})
    if (w) w->Clear();
  displayMode = mode;
}

void JoinGamePromptController::OnReceivedRoomListUpdate() {
  const auto current = ServerSideSettings::CurrentSettings();
  if (!current->doJoinPrompts || !GameController::gameInvites || current->UseStealthMode()) return;
  const std::vector<RoomInfoRef>& rooms = netClient().roomList();
  // The first counted list only fills the snapshot, so rooms that were already open are not
  // offered.
  if (roomList) {
    for (const RoomInfoRef& room : rooms) {
      if (!room) continue;
      const bool known = std::any_of(roomList->begin(), roomList->end(),
                                     [&](const RoomInfo& seen) { return seen.name == room->name; });
      if (!known) queuedPrompts.push_back(PromptInfo{Time::time, room});
    }
  }
  // The snapshot is replaced whole, so a room that drops out of one counted list and returns in a
  // later one is new again.
  roomList.emplace();
  for (const RoomInfoRef& room : rooms)
    if (room) roomList->push_back(*room);
}

void JoinGamePromptController::Update() {
  if (prompting || queuedPrompts.empty() || displayMode == DisplayMode::OFF) return;
  if (netClient().state() != NetState::JoinedLobby || NetworkManagerQor::IsInOfflineMode()) return;
  PromptInfo next = std::move(queuedPrompts.front());
  queuedPrompts.pop_front();
  if (next.Expired()) return;
  Prompt(next);
  prompting = true;
}

void JoinGamePromptController::Prompt(const PromptInfo& promptInfo) {
  if (promptInfo.Expired()) return;
  const std::string* creator = promptInfo.roomInfo->customProperties.Get<std::string>("creator");
  if (creator && *creator == netClient().playerName()) return;
  if (JoinGamePrompt* w = WidgetFor(displayMode)) w->Prompt(promptInfo.roomInfo);
}

}  // namespace game
