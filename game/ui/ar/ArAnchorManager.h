// ArAnchorManager: one plane-detection session of the table-top tracking. While it lives it
// keeps one object from the plane template per detected surface, placed on it; ending it stops
// the session and destroys those objects.
#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class ArAnchorManager {
 public:
  explicit ArAnchorManager(engine::TemplateRef planePrefab);
  ~ArAnchorManager();
  ArAnchorManager(const ArAnchorManager&) = delete;
  ArAnchorManager& operator=(const ArAnchorManager&) = delete;

  // Follows the tracking's surfaces: new ones get an object, lost ones lose theirs.
  void Sync();
  std::size_t planeObjectCount() const { return planes_.size(); }
  // Forgets the objects without destroying them (the world is tearing them down itself).
  void Abandon() { planes_.clear(); }

 private:
  struct Tracked {
    int id = 0;
    engine::Ref<engine::GameObject> object;
  };
  engine::TemplateRef planePrefab_;
  std::vector<Tracked> planes_;
};

}  // namespace game
