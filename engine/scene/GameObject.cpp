/*
 * Keeps an object's component list and type list in step, along with the owner pointers and active
 * flag cached in each component, and carries active changes down the subtree. Components enter
 * through Attach and transforms through ReplaceTransform, which keeps the Transform in slot 0.
 * World creates the objects and is told to wake, activate or deactivate behaviours as their state
 * changes; while it is loading, waking and activating are skipped here.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::CreateObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  for (auto& g : World::objects()) {
    if (!g || g->destroyPending() || !g->activeInHierarchy()) continue;
    // A plain name matches an object at any depth, while a path must start at a root: for
    // Root/A/B, first is Root and the rest, A/B, goes to Transform::Find. If that fails, the
    // search moves on to the next root of that name.
    if (slash == std::string_view::npos) {
      if (g->name == nameOrPath) return g.get();
    } else if (!g->transform().parent() && g->name == first) {
      Transform* t = g->transform().Find(nameOrPath.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto& g : World::objects())
    if (g && !g->destroyPending() && g->activeInHierarchy() && g->tag == tag) out.push_back(g.get());
  return out;
}

Component* GameObject::AddComponent(const TypeInfo& type) { return type.add ? type.add(*this) : nullptr; }

void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  c->gameObject_ = this;
  c->transform_ = transform_;
  c->ownerActive_ = activeInHierarchy_;
  c->type_ = &type;
  Component* raw = c.get();
  ++componentsCounter_;
  components_.push_back(std::move(c));
  componentTypes_.push_back(type.index);
  if (transform_) transform_->MarkUiChanged();
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    World::RegisterBehaviour(b);
    if (activeInHierarchy_ && !World::loading()) {
      World::Wake(*b);
      if (b->enabled_) World::Activated(*b);
    }
  }
}

// A RectTransform (or any other Transform kind) takes the place of the plain one.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t, const TypeInfo& type) {
  ++componentsCounter_;
  t->gameObject_ = this;
  t->ownerActive_ = activeInHierarchy_;
  t->type_ = &type;
  if (transform_) {
    // Everything that points at the old transform must be redirected before components_[0] is
    // overwritten below, since that assignment destroys it.
    Transform& old = *transform_;
    t->localPosition_ = old.localPosition_;
    t->localRotation_ = old.localRotation_;
    t->localScale_ = old.localScale_;
    t->parent_ = old.parent_;
    t->uiNode_ = t->uiNode_ || old.uiNode_;
    t->children_ = std::move(old.children_);
    for (Transform* c : t->children_) c->parent_ = t.get();
    // Swapping the pointer in place keeps the order of the siblings.
    if (t->parent_)
      for (Transform*& s : t->parent_->children_)
        if (s == &old) s = t.get();
    transform_ = t.get();
    components_[0] = std::move(t);
    componentTypes_[0] = type.index;
  } else {
    transform_ = t.get();
    components_.insert(components_.begin(), std::move(t));
    componentTypes_.insert(componentTypes_.begin(), type.index);
  }
  // This also reaches components attached before the object had a transform.
  for (auto& c : components_) c->transform_ = transform_;
  if (transform_->uiNode_) transform_->JoinUi();
  transform_->MarkUiWithParent();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  transform_->MarkUiChanged();
  Transform* p = transform_->parent();
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    SetActiveInHierarchy(now);
    // Snapshot: a hook may add components.
    std::vector<Behaviour*> behaviours;
    for (auto& c : components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
    for (Behaviour* b : behaviours) {
      if (now) {
        if (World::loading()) continue;
        World::Wake(*b);
        // The flags are read after Wake, because code it runs may have switched the object or the
        // behaviour off.
        if (b->enabled_ && activeInHierarchy_) World::Activated(*b);
      } else {
        if (b->onEnableCalled_) World::Deactivated(*b);
        b->StopAllCoroutines();
      }
    }
  }
  // A copy, since hooks may reparent children during the walk. The walk runs even if this object's
  // flag did not change; each child compares the result with its own state.
  auto children = transform_->children();
  for (Transform* c : children) c->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

int GameObject::SendMessage(std::string_view method, const Variant& arg) {
  int received = 0;
  // Refs rather than pointers, because a called method may destroy a later target, which is then
  // skipped.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c || c->destroyPending()) continue;
    if (const MethodInfo* m = c->type().FindMethod(method)) {
      m->call(*c, arg);
      ++received;
    }
  }
  return received;
}

}  // namespace engine
