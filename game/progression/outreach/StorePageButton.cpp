/*
 * Opens one fixed store address through the URL service when the button's registered OnClick is
 * called; it keeps no state.
 */
#include "game/progression/outreach/StorePageButton.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/progression/outreach/OutreachAddresses.h"

namespace game {

MF_COMPONENT(StorePageButton);

void StorePageButton::Describe(engine::TypeBuilder& t) { t.Method("OnClick", &StorePageButton::OnClick); }

void StorePageButton::OnClick() { engine::Services::Urls().Open(outreach::kOtherProductStorePage); }

}  // namespace game
