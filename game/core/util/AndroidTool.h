// AndroidTool: the bridge to the host application around the game (adverts, customer service,
// more games, privacy page, quit). Created on first use on the object "AndroidObj", which the
// host addresses its answers to, and kept across scene loads. Calls never wait for the host.
#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class AndroidTool : public engine::Behaviour {
 public:
  static inline const std::string objName = "AndroidObj";
  static inline const std::string gameVideo2 = "ChaPing";

  static AndroidTool* single();

  void Ad2Func();
  void KeFu();
  void MoreGame();
  void Hide();
  void QuitGame();

  static void Describe(engine::TypeBuilder& t);

 private:
  static void CallHost(const char* logLine, const std::string& method);
  static engine::Ref<AndroidTool> _single;
};

}  // namespace game
