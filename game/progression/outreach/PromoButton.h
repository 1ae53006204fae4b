// PromoButton: the cross-promotion button: from the second launch on it fetches an icon and a
// destination address from the promotion host and shows itself only when both arrive (the icon
// within 2 s) and the destination was not opened before; a click opens it once.
#pragma once
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progression/outreach/OutreachAddresses.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class PromoButton : public engine::Behaviour {
 public:
  static constexpr float kIconGuardSeconds = 2;

  engine::Ref<engine::GameObject> objectToTexture;
  std::string textureQueryUrl = std::string(outreach::kCrossPromoHost) + "/crossPromo/icon_GAMENAME.png";
  std::string destinationQueryUrl_and = std::string(outreach::kCrossPromoHost) + "/crossPromo/url_GAMENAME_and.txt";
  engine::Ref<engine::GameObject> widget;
  std::string destinationUrl;
  bool incomplete = false;

  void OnClick();
  void OnKill();

  // A fetched destination, trimmed, when it is an http(s) address; empty otherwise.
  static std::string UsableDestination(std::string_view fetched);

  void Start() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void SetRenderersEnabled(bool on);
  void Remove();
  static engine::Routine Fetch(engine::Ref<PromoButton> self);
  static engine::Routine Guard(engine::Ref<PromoButton> self);
};

}  // namespace game
