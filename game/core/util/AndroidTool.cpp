/*
 * Forwards button-style calls to the host application by method name, logging each one first.
 * Callers get the object from single(), which creates it when needed; the calls hold no state and
 * return no result.
 */
#include "game/core/util/AndroidTool.h"

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"

namespace game {

using namespace engine;

MF_COMPONENT(AndroidTool);

Ref<AndroidTool> AndroidTool::_single;

void AndroidTool::Describe(TypeBuilder& t) {
  t.Method("Ad2Func", &AndroidTool::Ad2Func)
      .Method("KeFu", &AndroidTool::KeFu)
      .Method("MoreGame", &AndroidTool::MoreGame)
      .Method("Hide", &AndroidTool::Hide)
      .Method("QuitGame", &AndroidTool::QuitGame);
}

AndroidTool* AndroidTool::single() {
  // An object already marked for destruction can still be reached through the reference, so it is
  // treated as gone and replaced by a new one.
  if (AndroidTool* live = _single.get(); live && !live->destroyPending()) return live;
  GameObject* obj = GameObject::Create(objName);
  AndroidTool* tool = obj->AddComponent<AndroidTool>();
  Object::DontDestroyOnLoad(obj);
  _single = tool;
  return tool;
}

// The host is looked up at each call (not kept from creation), so a swapped bridge is used.
void AndroidTool::CallHost(const char* logLine, const std::string& method) {
  Debug::Log(logLine);
  Services::Host().Call(method);
}

// The host receives the second argument; the first is only the log text, so the two may differ.
void AndroidTool::Ad2Func() { CallHost("插屏广告", gameVideo2); }
void AndroidTool::KeFu() { CallHost("Kefu", "KeFu"); }
void AndroidTool::MoreGame() { CallHost("MoreGame", "MoreGame"); }
void AndroidTool::Hide() { CallHost("Hide", "Hide"); }
void AndroidTool::QuitGame() { CallHost("QuitGame", "QuitGame"); }

}  // namespace game
