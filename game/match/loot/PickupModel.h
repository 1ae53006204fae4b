// PickupModel: mounting the model a gun or armour pickup shows: under its parent, centred on the
// pickup's origin by its renderers' bounds, with a convex collider for every mesh.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game::PickupModel {

// `model` may be null: the parent is still put back at the origin and whatever it holds is
// centred and given colliders. The pickup's rotation is the same before and after.
void Mount(engine::Transform& pickup, engine::Transform& parent, engine::GameObject* model);

}  // namespace game::PickupModel
