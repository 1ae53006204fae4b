/*
 * Hides a building's roof panels while the local player's avatar is inside its box volumes and
 * shows them again afterwards. Each Update gathers the player colliders overlapping the object's
 * boxes and compares them with the previous frame's, which yields the Entered and Left calls.
 * Those count the local avatar's colliders, and the count decides between Hide and Show. A
 * separate method fills the panel list from the roof colliders the boxes touch, and a second
 * component switches its own colliders off at start.
 */
#include "game/match/world/RoofTrigger.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

using namespace engine;

MF_COMPONENT(RoofTrigger);
MF_COMPONENT(RoofSelect);

void RoofTrigger::Describe(TypeBuilder& t) {
  t.Field("roofPanels", &RoofTrigger::roofPanels)
      .Method("Hide", &RoofTrigger::Hide)
      .Method("Show", &RoofTrigger::Show)
      .Method("RegisterRoofPanels", &RoofTrigger::RegisterRoofPanels);
}

void RoofTrigger::Hide() {
  for (auto& p : roofPanels)
    if (GameObject* g = p.get()) g->SetActive(false);
}

void RoofTrigger::Show() {
  for (auto& p : roofPanels)
    if (GameObject* g = p.get()) g->SetActive(true);
}

bool RoofTrigger::IsLocalAvatar(Collider& other) {
  NetworkedPlayer* p = other.gameObject().GetComponentInParent<NetworkedPlayer>(true);
  // Records the player of the latest contact, local or not, and null when the collider belongs to
  // none.
  contactPlayer = p;
  return p && p == NetworkedPlayer::myPlayer.get();
}

void RoofTrigger::Entered(Collider& other) {
  if (IsLocalAvatar(other)) ++contacts;
  // An avatar may have several colliders: the first one in hides the roof, and it stays hidden
  // until the last is out.
  if (contacts == 1) Hide();
}

void RoofTrigger::Left(Collider& other) {
  if (IsLocalAvatar(other)) --contacts;
  if (contacts <= 0) {
    contacts = 0;
    Show();
  }
}

namespace {
// Compares raw bytes, so even the smallest change to a box counts.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
}  // namespace

// Works out a box's world pose only when the transform or the box has changed since the stored
// stamp; stamp 0 means never worked out.
const RoofTrigger::BoxPose& RoofTrigger::PoseOf(std::size_t i) {
  const BoxCollider& box = *boxes_[i];
  BoxPose& p = poses_[i];
  if (p.stamp != 0 && !transform().ChangedSince(p.stamp) && SameBits(p.center, box.center) &&
      SameBits(p.size, box.size))
    return p;
  p.center = box.center;
  p.size = box.size;
  p.worldCentre = transform().TransformPoint(box.center);
  p.half = Vector3::Scale(box.size, transform().lossyScale()) * 0.5f;
  p.stamp = Transform::changeStamp();
  return p;
}

void RoofTrigger::Update() {
  static const int players = LayerMask::GetMask({"Players"});
  // Components are freed only where the stamp moves, so the list holds while it stays.
  if (boxesStamp_ != GameObject::componentsStamp()) {
    boxes_.clear();
    for (const auto& c : gameObject().components())
      if (auto* box = dynamic_cast<BoxCollider*>(c.get())) boxes_.push_back(box);
    boxesStamp_ = GameObject::componentsStamp();
    // Poses are matched to boxes by index, so a rebuilt list starts with blank ones.
    poses_.assign(boxes_.size(), BoxPose{});
  }
  std::vector<Collider*>& now = now_;
  now.clear();
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    BoxCollider* box = boxes_[i];
    if (box->destroyPending() || !box->enabled()) continue;
    const BoxPose& pose = PoseOf(i);
    for (Collider* c : Physics::OverlapBox(pose.worldCentre, pose.half, transform().rotation(), players,
                                           QueryTriggerInteraction::Ignore))
      if (std::find(now.begin(), now.end(), c) == now.end()) now.push_back(c);
  }
  std::vector<Ref<Collider>>& was = was_;
  std::swap(was, inside_);
  inside_.clear();
  for (Collider* c : now) inside_.emplace_back(c);
  for (Ref<Collider>& r : was) {
    Collider* c = r.get();
    if (c && std::find(now.begin(), now.end(), c) == now.end()) Left(*c);
  }
  // Entries follow the leaves: if one avatar collider replaces another in the same frame, the
  // count goes 1, 0, 1 and the last call is Hide.
  for (Collider* c : now) {
    bool before = false;
    for (Ref<Collider>& r : was) before = before || r.get() == c;
    if (!before) Entered(*c);
  }
}

void RoofTrigger::RegisterRoofPanels() {
  Debug::Log("Registering roof panels");
  std::vector<GameObject*> found;
  const int roofMask = LayerMask::GetMask({"Roof"});
  for (BoxCollider* box : gameObject().GetComponentsInChildren<BoxCollider>(true)) {
    const Vector3 centre = transform().TransformPoint(box->center);
    for (Collider* c : Physics::OverlapBox(centre, box->size * 0.5f, transform().rotation(), roofMask,
                                           QueryTriggerInteraction::Collide)) {
      GameObject* g = &c->gameObject();
      // One object can be met through several boxes or colliders but is listed once.
      if (std::find(found.begin(), found.end(), g) != found.end()) continue;
      Debug::Log("Adding " + g->name);
      found.push_back(g);
    }
  }
  Debug::Log("Found " + std::to_string(found.size()) + " roof panels");
  // The old list is replaced, not added to, so the method can be run again.
  roofPanels.clear();
  for (GameObject* g : found) roofPanels.emplace_back(g);
}

void RoofSelect::Start() {
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
}

}  // namespace game
