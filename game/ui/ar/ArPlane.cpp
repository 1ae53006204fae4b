// The detected-surface object's registration with the setup menu.
#include "game/ui/ar/ArPlane.h"

#include "engine/core/Color.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/DebugWindow.h"
#include "game/ui/ar/MenuArSetup.h"

namespace game {

// Reports a surface object's start and destruction to the debug window, and adds it to or removes
// it from the setup menu's list as it is enabled or disabled. The menu's no-surface warning
// depends on that list; without a menu, registration is skipped.
MF_COMPONENT(ArPlane);

void ArPlane::Describe(engine::TypeBuilder& t) { t.Field("lr", &ArPlane::lr); }

void ArPlane::Start() { DebugWindow::PrintMessage("\tAdded plane " + gameObject().name, engine::Color::yellow); }

void ArPlane::OnEnable() {
  if (MenuArSetup* menu = MenuArSetup::Instance()) menu->RegisterPlane(this);
}

void ArPlane::OnDisable() {
  if (MenuArSetup* menu = MenuArSetup::Instance()) menu->DeregisterPlane(this);
}

void ArPlane::OnDestroy() { DebugWindow::PrintMessage("\tDestroying plane " + gameObject().name, engine::Color::red); }

}  // namespace game
