/*
 * Turns a mesh and its transform into a draw item for a camera, and creates objects that show a
 * primitive. Collect() hands out a raw mesh pointer, so the mesh has to stay alive until the item
 * is drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(MeshRenderer);
MF_COMPONENT(SkinnedMeshRenderer);

MeshRenderer::MeshRenderer() : mesh_(Mesh::Primitive(PrimitiveType::Box)) {}

Bounds MeshRenderer::localBounds() const { return mesh_ ? mesh_->bounds() : Bounds(); }

Bounds MeshRenderer::bounds() const {
  Bounds local = localBounds();
  Matrix4x4 m = transform().localToWorldMatrix();
  Vector3 mn = local.min(), mx = local.max();
  Bounds out(m.MultiplyPoint3x4(mn), Vector3::zero);
  // Bits 0, 1 and 2 of i choose max over min for x, y and z: i = 5 is (max, min, max). Rotation
  // can push any corner outermost, so all eight count.
  for (int i = 1; i < 8; ++i) {
    Vector3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
    out.Encapsulate(m.MultiplyPoint3x4(corner));
  }
  return out;
}

void MeshRenderer::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  if (!mesh_) return;
  DrawItem d;
  d.mesh = mesh_.get();
  d.model = transform().localToWorldMatrix();
  d.material = drawMaterial();
  // A material with the default queue of -1 and no "_Color" reads as white with alpha 1, so it
  // counts as opaque.
  d.transparent = d.material->renderQueue >= 3000 || d.material->color().a < 0.999f;
  d.distance = Vector3::Distance(camera.transform().position(), d.model.GetPosition());
  out.push_back(d);
}

void MeshRenderer::Describe(TypeBuilder& t) {
  Renderer::Describe(t);
  t.Field("mesh", &MeshRenderer::mesh_);
}

void SkinnedMeshRenderer::Describe(TypeBuilder& t) { MeshRenderer::Describe(t); }

GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
  if (name.empty()) name = Mesh::PrimitiveName(type);
  GameObject* g = GameObject::Create(std::move(name));
  g->AddComponent<MeshRenderer>()->SetMesh(Mesh::Primitive(type));
  return g;
}

}  // namespace engine
