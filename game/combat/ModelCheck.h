// ModelCheck: what the data checker asks of the catalogue's gun, attachment, head and body
// models (and the ragdoll) beyond loading: the components, ids, kinds, nodes and mounts the
// gun model and the body rig rely on. Each problem names its model.
#pragma once
#include <string>
#include <vector>

namespace game {

class PrefabFactory;

class ModelCheck {
 public:
  static void Run(const PrefabFactory& catalogue, std::vector<std::string>& problems);
};

}  // namespace game
