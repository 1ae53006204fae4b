// CoroutineManager: the host object every Job's stepping routine runs on. Found or created on
// first use in the current scene; it dies with the scene, and the jobs on it with it.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CoroutineManager : public engine::Behaviour {
 public:
  // The live host: the stored one, else one on an active object of the loaded scenes, else a
  // new object "CoroutineManager".
  static CoroutineManager* instance();
  // Forgets the stored host (nothing calls it at quit).
  static void onApplicationQuit();

 private:
  static engine::Ref<CoroutineManager> _instance;
};

}  // namespace game
