// The menus' small widgets: the scores-list button, the leaderboard score report, the label set
// at creation, the platform filter, and the hooks that hide or show an object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class ScoresButton : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> scoresList, inputManager;
  // Flips the list; the game stands still while it shows.
  void OnPressed();
  static void Describe(engine::TypeBuilder& t);
};

class PostScore : public engine::Behaviour {
 public:
  std::int32_t score = 10;
  void OnClicked();
  static void Describe(engine::TypeBuilder& t);
};

class SetText : public engine::Behaviour {
 public:
  std::string iOSText = "Open Leaderboard";
  std::string AndroidText = "Open Leaderboard";
  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

class PlatformSpecificUI : public engine::Behaviour {
 public:
  enum class Platform : std::int32_t { ANDROID = 0, AMAZON = 1, IPHONE = 2 };
  std::vector<Platform> supportedPlatforms;
  // Keeps its object only where the list names this platform.
  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

class SignInBG : public engine::Behaviour {
 public:
  void Dismiss();
  static void Describe(engine::TypeBuilder& t);
};

class HideAdUI : public engine::Behaviour {
 public:
  void OnEnable() override;
};

class OnHide : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> gb;
  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

class MotionSmoothing : public engine::Behaviour {
 public:
  static inline float value = 0;
  void OnValueChange(float val) { value = val; }
  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

class SignInButton : public engine::Behaviour {};
class MatchOverMPEnable : public engine::Behaviour {};

}  // namespace game
