// Head: a head model with its normal and shooting faces, its skin colour and its sex; and the
// stored choice of head and skin swatch.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "game/combat/body/BodyPart.h"

namespace engine {
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class Head : public BodyPart {
 public:
  engine::Ref<engine::GameObject> headModel_normal;
  engine::Ref<engine::GameObject> headModel_shooting;
  engine::Color skinColor = engine::Color(1, 1, 1, 1);
  bool male = true;
  bool skipNormalStart = false;

  void Start() override;
  bool Select() override;

  void ShowNormalHead();
  void ShowShootingHead();
  // Null when that model is missing.
  engine::Transform* NormalTransform() const;
  engine::Transform* ShootingTransform() const;

  static std::string SelectedHeadId();
  static int SelectedHeadSwatchId();
  static void SetSelectedHeadSwatch(int i);
  // The catalogue's head for `id` (its first head for an unknown id), switched off; null when
  // no model or no Head came back.
  static Head* Create(std::string_view id);

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
