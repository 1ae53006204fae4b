// Renderer: what cameras draw. Holds the materials (shared with other renderers until
// material() makes this renderer its own copy), shadow flags and the world bounds.
// Authored fields: "material" (name or inline), "materials", "color" (gives the renderer its own
// copy in that colour), "castShadows", "receiveShadows", "sortingOrder".
#pragma once
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class TypeBuilder;

class Renderer : public Behaviour {
 public:
  Renderer();

  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;

  // This renderer's own copy of its first material, made at the first call (named
  // "<name> (Instance)"); later calls return the same copy.
  MaterialPtr material();
  // Assigns a material this renderer treats as its own (no copy is made for it).
  void SetMaterial(MaterialPtr m);
  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(MaterialPtr m);
  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> m);
  // Every material made this renderer's own.
  std::vector<MaterialPtr> materials();

  // World axis-aligned bounds.
  virtual Bounds bounds() const;
  // Drawn by some camera in the last render (never on a backend that draws no pixels).
  bool isVisible() const { return visible_; }

  // The draw items for one camera (world positions, the camera's pose for facing geometry).
  virtual void Collect(const Camera& camera, std::vector<DrawItem>& out);

  void Awake() override;
  static void Describe(TypeBuilder& t);
  // Every renderer alive, in creation order.
  static std::vector<Renderer*> All();

 protected:
  // The material to draw with: the first one, or the default.
  const Material* drawMaterial() const;
  std::vector<MaterialPtr> materials_;
  bool instanced_ = false;

 private:
  friend class RenderSystem;
  bool visible_ = false;
  bool hasAuthoredColor_ = false;
  Color authoredColor_;
};

}  // namespace engine
