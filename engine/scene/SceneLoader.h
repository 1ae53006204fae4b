// Builds objects from the scene data format and writes them back to it.
//
// A node: {"name", "tag", "layer" (number or name), "active", "position" [x,y,z],
//          "rotation" [euler x,y,z] or [x,y,z,w], "scale" [x,y,z] or a number,
//          "template": "Prefabs/X" (start from that template; the node's keys override),
//          "transform": {"type": "RectTransform", ...fields},
//          "components": [{"type": "Name", "enabled": bool, ...fields}], "children": [nodes]}
// A scene file: {"name": "...", "objects": [nodes]}.
// Objects nest at most kMaxDepth deep (templates included); positions, angles and scales must be
// finite and within kMaxCoordinate and kMaxScale.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/Value.h"
#include "engine/scene/LoadContext.h"

namespace engine {

class GameObject;
class Transform;

class SceneLoader {
 public:
  static constexpr int kMaxDepth = 128;
  static constexpr float kMaxCoordinate = 1e5f;
  static constexpr float kMaxScale = 1e4f;

  // Builds one node and its children under `parent`; wakes nothing (see World::BeginLoad).
  // nullptr only for a child past the load's object budget.
  static GameObject* BuildNode(const Json& node, Transform* parent, LoadContext& ctx);
  // Builds, resolves references and wakes a list of root nodes; returns the roots.
  static std::vector<GameObject*> Load(const Json& nodes, LoadContext& ctx);
  static Json SaveNode(const GameObject& g, SaveContext& ctx);
  // The template's node with the overriding node's keys applied; the templates it went through
  // (the node's own first, then the ones each template starts from) are added to `used`.
  static Json MergeTemplate(const Json& node, LoadContext& ctx, std::vector<std::string>& used);
  // Loads every scene and template without waking anything, then runs the other modules'
  // checks (animators, sounds); returns the problems found.
  static std::vector<std::string> CheckAllData();
  static bool AddDataCheck(std::function<void(std::vector<std::string>& problems)> check);
  // A check of each scene as built (references resolved, nothing woken): `where` names the file.
  using BuiltSceneCheck = std::function<void(const std::string& where, const std::vector<GameObject*>& roots,
                                             std::vector<std::string>& problems)>;
  static bool AddBuiltSceneCheck(BuiltSceneCheck check);
};

}  // namespace engine
