// ClothingPanelEntry: one item of a wardrobe list: its 3D preview centred in the entry on the
// UI layer, its rarity frame, the worn mark, the press that wears or takes off the item, and
// the reveal step that switches off entries scrolled far from the view.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progression/wardrobe/Clothing.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class ClothingPanel;

class ClothingPanelEntry : public engine::Behaviour {
 public:
  // The frame of every entry that is not unlocked through crates.
  static constexpr engine::Color32 kSpecialFrame{255, 224, 178, 255};

  engine::Ref<engine::GameObject> lockObject;
  engine::Ref<engine::Text> lockText;
  engine::Ref<ClothingPanel> clothingPanel;
  engine::Ref<engine::GameObject> selectedImage;
  engine::Ref<engine::RectTransform> scrollRect;
  engine::Ref<engine::GameObject> contents;
  engine::Ref<engine::Image> mainImage;
  engine::Ref<engine::Transform> centerTransform;
  engine::Ref<engine::Transform> clothingParentTransform;
  engine::Ref<engine::Transform> scalerTransform;
  engine::Ref<engine::Transform> leftLimit, rightLimit, bottomLimit, topLimit;
  engine::Vector3 itemRotation;
  engine::Ref<engine::Image> rarityBackground, rarityForeground;
  std::vector<engine::Color> rarityColors;
  float scalingFactor = 1;
  engine::Ref<engine::GameObject> locked_facebook, locked_twitter, locked_rate, locked_youtube, locked_share;
  engine::Ref<engine::GameObject> border;
  engine::Ref<engine::Image> lockIconImage;
  Clothing::UnlockType unlockType = Clothing::UnlockType::LOOTBOX;
  Clothing::Type type = Clothing::Type::SHIRT;
  std::string id;
  bool locked = false;
  std::int32_t index = 0;
  float lastY = 0;
  bool shouldShow = false;

  void Populate(std::string_view clothingId, int index);
  void Select();
  void Deselect();
  void OnButtonPressed();
  void Unlock();
  void BlinkLockIcon();

  static void Describe(engine::TypeBuilder& t);
  void Start() override;
  void Update() override;

 private:
  static engine::Routine Blink(engine::Ref<engine::Image> icon);
  void RunUnlockAction();
  // The preview this entry built; a second Populate (after an unlock) replaces it.
  engine::Ref<engine::GameObject> preview_;
};

}  // namespace game
