/*
 * Shows the two message windows of the menus. Each component stores itself as the shared instance
 * when created, and callers reach it there and call Open, which fills the labels and then shows
 * the window object.
 */
#include "game/ui/menus/MenuWindows.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

MF_COMPONENT(AlertWindow);
MF_COMPONENT(ConfirmationWindow);

// The windows open over the menus, which outlive the scene loads; so do they.
void AlertWindow::Awake() {
  instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void ConfirmationWindow::Awake() {
  instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void AlertWindow::Describe(TypeBuilder& t) {
  t.Field("window", &AlertWindow::window).Field("text", &AlertWindow::text).Field("titleText", &AlertWindow::titleText);
}

// The texts are set before the window is activated, so it never appears with the previous message.
// Opening it while it is already shown replaces the message; nothing is queued.
void AlertWindow::Open(const std::string& msg, const std::string& titleMsg) {
  if (titleText) titleText->text = titleMsg;
  if (text) text->text = msg;
  if (window) window->SetActive(true);
}

void ConfirmationWindow::Describe(TypeBuilder& t) {
  t.Field("window", &ConfirmationWindow::window).Field("text", &ConfirmationWindow::text);
}

void ConfirmationWindow::Open(const std::string& msg) {
  if (text) text->text = msg;
  if (window) window->SetActive(true);
}

}  // namespace game
