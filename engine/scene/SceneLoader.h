// Builds objects from the scene data format and writes them back to it.
//
// A node: {"name", "tag", "layer" (number or name), "active", "position" [x,y,z],
//          "rotation" [euler x,y,z] or [x,y,z,w], "scale" [x,y,z] or a number,
//          "template": "Prefabs/X" (start from that template; the node's keys override),
//          "transform": {"type": "RectTransform", ...fields},
//          "components": [{"type": "Name", "enabled": bool, ...fields}], "children": [nodes]}
// A scene file: {"name": "...", "objects": [nodes]}.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

class GameObject;
class Transform;

class SceneLoader {
 public:
  // Builds one node and its children under `parent`; wakes nothing (see World::BeginLoad).
  static GameObject* BuildNode(const Json& node, Transform* parent, LoadContext& ctx);
  // Builds, resolves references and wakes a list of root nodes; returns the roots.
  static std::vector<GameObject*> Load(const Json& nodes, LoadContext& ctx);
  static Json SaveNode(const GameObject& g, SaveContext& ctx);
  // The template's node with the overriding node's keys applied.
  static Json MergeTemplate(const Json& node, LoadContext& ctx);
  static bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error);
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
