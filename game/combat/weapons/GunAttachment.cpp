#include "game/combat/weapons/GunAttachment.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(GunAttachment);

// No start step shrinks the model: a mounted attachment keeps scale one, new or pooled.
void GunAttachment::Describe(engine::TypeBuilder& t) {
  t.Field("id", &GunAttachment::id)
      .Field("attachmentType", &GunAttachment::type)
      .Field("supportedGunTypes", &GunAttachment::supportedGunTypes)
      .Field("damageModifier", &GunAttachment::damageModifier)
      .Field("rateOfFireModifier", &GunAttachment::rateOfFireModifier)
      .Field("accuracyModifier", &GunAttachment::accuracyModifier)
      .Field("capacityModifier", &GunAttachment::capacityModifier)
      .Field("doesSilence", &GunAttachment::doesSilence);
}

}  // namespace game
