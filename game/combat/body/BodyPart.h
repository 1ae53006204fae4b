// BodyPart: the base of bodies and heads: a text id that is both the catalogue id and the key
// of the part's stored unlock flag.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class BodyPart : public engine::Behaviour {
 public:
  std::string id;
  bool unlocked = false;

  // Reads the stored flag: 1 under `id` is unlocked, anything else (or none) is not.
  void Start() override;
  virtual bool Select() { return false; }

  const std::string& Id() const { return id; }
  // Every head and body is available, whatever the stored flag says.
  bool IsUnlocked() const { return true; }
  static bool IsUnlocked(std::string_view) { return true; }
  void Unlock();
  engine::Color GetGibsColor() const { return engine::Color(1, 0, 0, 1); }
  void StopAnimations();
  // A head of a random catalogue id, for the UI layer: no shadows, named "RandomBodyPart".
  static BodyPart* CreateRandom();

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
