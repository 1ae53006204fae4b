// MeshRenderer draws a mesh (a primitive named by the "mesh" field, or one set in code) with its
// first material. SkinnedMeshRenderer is the same here: bodies are rigs of primitives.
#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer();
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

  Bounds bounds() const override;
  Bounds localBounds() const;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;
  static void Describe(TypeBuilder& t);

 private:
  std::shared_ptr<const Mesh> mesh_;
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void Describe(TypeBuilder& t);
};

// An object with a MeshRenderer of that primitive (colliders are the physics module's).
GameObject* CreatePrimitive(PrimitiveType type, std::string name = "");

}  // namespace engine
