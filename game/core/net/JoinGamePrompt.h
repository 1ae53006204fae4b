// JoinGamePrompt: one sliding widget offering a lobby room: the creator's name, a join button
// and a 7 s time-out after which it slides away.
#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class JoinGamePrompt : public engine::Behaviour {
 public:
  static constexpr float promptSeconds = 7;

  // The results screen's object on the results screen's widget; it is asked to play again in
  // the offered room (its operation "PlayAgain" with the room's name).
  engine::Ref<engine::GameObject> deathMenu;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> playerName;
  std::vector<engine::Ref<engine::GameObject>> hideObjs;
  engine::RoomInfoRef roomInfo;
  float timeout = std::numeric_limits<float>::infinity();

  void Prompt(engine::RoomInfoRef room);
  void Clear();
  void End();
  void Dismiss();
  void Join();

  static void Describe(engine::TypeBuilder& t);
  void Update() override;

 private:
  // The slide-on state of either widget kind is current on layer 0.
  bool SlidingOn() const;
};

}  // namespace game
