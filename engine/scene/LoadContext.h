// What field readers and writers need while a tree of objects is built from data or saved to
// it: the roots of the tree (for references by path), deferred reference fix-ups and errors.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

class LoadContext {
 public:
  std::vector<GameObject*> roots;
  std::vector<std::string> errors;
  std::string where;  // the file or template being loaded, for messages
  // Objects outside a copied tree that its references name (see SaveContext::outside).
  std::vector<Ref<Object>> outside;
  // Templates being built around the current node, outermost first: one naming itself again
  // would build forever.
  std::vector<std::string> templates;
  // Objects built from a template around the current node, innermost last: a template's own
  // paths start at its root, wherever the template is placed.
  std::vector<GameObject*> scopes;
  int depth = 0;  // objects open around the current node
  // Objects this load may still build: templates nesting templates could otherwise multiply
  // a small file into more objects than memory holds.
  std::size_t objectBudget = 1'000'000;
  bool budgetSpent = false;

  // Runs after the whole tree exists, so a reference may name an object further down the file.
  void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
  void RunFixups();
  void Error(std::string message);
  // "Root/Child/Leaf": the first part names a root of this load, or `scope` (a template's
  // root placed in the tree) when it bears that name and holds the rest.
  GameObject* FindByPath(std::string_view path, const GameObject* scope = nullptr) const;

 private:
  std::vector<std::function<void()>> fixups_;
};

class SaveContext {
 public:
  GameObject* root = nullptr;
  // Objects outside the tree that its references name; the saved data names them by index.
  std::vector<Ref<Object>> outside;
  // The path of an object inside the saved tree, or "" when it lies outside.
  std::string PathOf(const GameObject& g) const;
};

}  // namespace engine
