/*
 * References by path are turned into objects while loading, and objects into paths while saving,
 * both by walking the transform tree. Fix-ups queued during a build run together afterwards, when
 * such lookups can succeed.
 */
#include "engine/scene/LoadContext.h"

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"

namespace engine {

void LoadContext::RunFixups() {
  // Running from a local list lets a fix-up call Defer safely; what it adds waits for the next
  // RunFixups.
  auto list = std::move(fixups_);
  fixups_.clear();
  for (auto& f : list) f();
}

void LoadContext::Error(std::string message) {
  if (!where.empty()) message = where + ": " + message;
  Debug::LogError(message);
  errors.push_back(std::move(message));
}

GameObject* LoadContext::FindByPath(std::string_view path, const GameObject* scope) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  if (scope && scope->name == first) {
    if (slash == std::string_view::npos) return const_cast<GameObject*>(scope);
    if (Transform* t = scope->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  // Roots may share a name, so a failed lookup under one moves on to the next.
  for (GameObject* r : roots) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

std::string SaveContext::PathOf(const GameObject& g) const {
  if (!root) return {};
  std::string path;
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    path = path.empty() ? t->gameObject().name : t->gameObject().name + "/" + path;
    if (t == &root->transform()) return path;
  }
  return {};
}

}  // namespace engine
