// JoinGamePromptController: watches the lobby's room list and offers each room new to it, one
// at a time, on the join prompt of the current display mode (the start, results or character
// screen's widget).
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/net/NetBehaviour.h"
#include "engine/net/NetTypes.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class JoinGamePrompt;

class JoinGamePromptController : public engine::NetBehaviour {
 public:
  enum class DisplayMode : std::int32_t { BOTTOM = 0, START = 1, DEATH = 2, OFF = 3 };

  struct PromptInfo {
    static constexpr float lifetimeSeconds = 10;
    float timestamp = 0;  // game time when the room was seen
    engine::RoomInfoRef roomInfo;
    // The room left the lobby's list, closed, filled up, or was seen 10 s ago or more; an
    // entry without a room counts as expired.
    bool Expired() const;
  };

  DisplayMode displayMode = DisplayMode::BOTTOM;
  DisplayMode lastDisplayMode = DisplayMode::BOTTOM;
  engine::Ref<JoinGamePrompt> startPrompt;
  engine::Ref<JoinGamePrompt> deathPrompt;
  engine::Ref<JoinGamePrompt> bottomPrompt;
  std::deque<PromptInfo> queuedPrompts;
  // The lobby's rooms at the last counted update; none before the first.
  std::optional<std::vector<engine::RoomInfo>> roomList;
  bool prompting = false;

  static engine::Ref<JoinGamePromptController> _instance;
  static JoinGamePromptController* Instance() { return _instance.get(); }

  void SwitchDisplayMode(DisplayMode mode);
  void RestoreDisplayMode() { displayMode = lastDisplayMode; }
  void DonePrompting() { prompting = false; }
  void Prompt(const PromptInfo& promptInfo);

  void OnReceivedRoomListUpdate() override;

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Update() override;

 private:
  JoinGamePrompt* WidgetFor(DisplayMode mode) const;
  void SwitchDisplayModeNumber(int mode) { SwitchDisplayMode(static_cast<DisplayMode>(mode)); }
};

}  // namespace game
