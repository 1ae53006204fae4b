// ClothingScr: the outfit sets of the start screen's figure: ten sets of hair, upper and lower
// clothes, one shown, chosen on the start screen and stored under "PlayerCloth".
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class ClothingScr : public engine::Behaviour {
 public:
  static constexpr int kSets = 10;

  static inline engine::Ref<ClothingScr> _instances;
  int a = 0;
  std::vector<engine::Ref<engine::GameObject>> hair, upClothes, downClothes;

  // A set number as an index of the sets: out-of-range numbers take the nearest end.
  static int ClampSet(int num);
  // Shows set `num` and hides every other.
  void SelectCloth(int num);
  // Shows one of the first nine sets, drawn; stores nothing.
  void RandomScr();

  void Awake() override;
  void Start() override;
  static void Describe(engine::TypeBuilder& t);

  // Switches the three objects of one set; missing ones are skipped.
  static void ShowSet(const std::vector<engine::Ref<engine::GameObject>>& hair,
                      const std::vector<engine::Ref<engine::GameObject>>& upClothes,
                      const std::vector<engine::Ref<engine::GameObject>>& downClothes, int set, bool show);
};

}  // namespace game
