// WorldPickup: a networked loot item at its least: created hidden below the map by the master
// client, set up on every client, dropped at a point and shown; the kinds, the pick-up grant
// and the settle routine are still to come.
#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class WorldPickup : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/WorldPickup";

  bool isHidden = true;
  bool isSetUp = false;

  // Master client only (null elsewhere): a room object 10 units below the origin, set up on
  // every client and marked shown.
  static WorldPickup* Create();

  bool IsHidden() const { return isHidden; }
  bool IsSetUp() const { return isSetUp; }
  // Sends the set-up to every client again.
  void RecoverSetup();
  // Master client only: places the item and shows or hides it.
  void Drop(const engine::Vector3& position, const engine::Quaternion& orientation, bool hidden);

  // Remote calls.
  void SetUp();
  void DropRPC(engine::Vector3 position, engine::Quaternion orientation, bool hidden);
};

}  // namespace game
