// The model mount shared by the gun and armour pickups.
#include "game/match/loot/PickupModel.h"

#include "engine/core/Bounds.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game::PickupModel {

using namespace engine;

// The order matters: the pickup is turned upright, the model placed, its bounds measured and
// centred, and the rotation put back last. Centring first makes the restored rotation turn the
// model about its middle.
void Mount(Transform& pickup, Transform& parent, GameObject* model) {
  const Quaternion kept = pickup.rotation();
  pickup.SetRotation(Quaternion::identity);
  parent.SetLocalPosition(Vector3());
  if (model) {
    Transform& m = model->transform();
    m.SetParent(&parent, false);
    m.SetLocalScale(Vector3::one);
    m.SetLocalRotation(Quaternion::identity);
    m.SetLocalPosition(Vector3());
  }
  std::vector<MeshRenderer*> renderers = parent.gameObject().GetComponentsInChildren<MeshRenderer>(true);
  if (!renderers.empty()) {
    Bounds b = renderers.front()->bounds();
    for (std::size_t i = 1; i < renderers.size(); ++i) b.Encapsulate(renderers[i]->bounds());
    // Moves the parent by the gap between the bounds' centre and the pickup. With the pickup at
    // the origin and a centre at (0, 0.5, 0), the parent moves by (0, -0.5, 0).
    parent.SetPosition(parent.position() + (pickup.position() - b.center));
  }
  const int layer = pickup.gameObject().layer();
  for (MeshRenderer* r : renderers) {
    const auto& mesh = r->mesh();
    // A renderer without vertices gets no collider and keeps its layer, though its bounds still
    // counted in the centring.
    if (!mesh || mesh->vertices.empty()) continue;
    // A pooled model comes back with the collider of its last mount: it is reused, not doubled.
    MeshCollider* c = r->GetComponent<MeshCollider>();
    if (!c) c = r->gameObject().AddComponent<MeshCollider>();
    c->convex = true;
    c->SetMesh(mesh->vertices, std::vector<int>(mesh->triangles.begin(), mesh->triangles.end()));
    // The mesh objects take the pickup's layer so that their colliders are filtered like the
    // pickup itself.
    r->gameObject().SetLayer(layer);
  }
  pickup.SetRotation(kept);
}

}  // namespace game::PickupModel
