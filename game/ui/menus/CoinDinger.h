// CoinDinger: one flying coin or gem icon of the currency bar's fly-in. It glides to its end
// point, sounds, goes back to the pool and pays its unit; taken away early, it still pays it.
#pragma once
#include <functional>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class CoinDinger : public engine::Behaviour {
 public:
  static constexpr float kArrivalDistance = 0.01f;

  float timeToGo = 0.5f;
  engine::Vector3 startPoint, endPoint;
  bool isPremium = false;
  std::function<void()> onComplete;
  engine::Vector3 velocity;

  void Go(const engine::Vector3& start, const engine::Vector3& end, std::function<void()> complete);

  void Update() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void RunCompletion();
};

// An animation hook of the bar: the coin-earned sound.
class CoinUIupdate : public engine::Behaviour {
 public:
  void UpdateCoinUI();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
