// Object templates: a tree of objects in the scene data format, loaded by path from
// data/templates (cached), or built in code; and instantiating them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/json/Value.h"
#include "engine/scene/TemplateRef.h"

namespace engine {

class GameObject;
class Transform;

class Template {
 public:
  std::string path;                        // "Prefabs/GunPickup"
  std::string name;                        // the root object's name
  Json node;                               // the root node, in the scene data format
  std::function<void(GameObject&)> build;  // code-built templates run this on a fresh root
};

class Templates {
 public:
  // Loads data/templates/<path>.json once; nullptr (with a log line) when missing or invalid.
  static TemplateRef Load(std::string_view path);
  // Registers a template from data (tests and tools) or from code, replacing one of that path.
  static TemplateRef Register(std::string path, Json node);
  static TemplateRef Register(std::string path, std::function<void(GameObject&)> build);
  static std::vector<std::string> ListFiles();  // every template path under data/templates
  static void ClearCache();
};

// A new object tree from the template: Awake and OnEnable run inside the call.
GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// A copy of a live object and its children (authored fields copied; references into the copied
// tree point at the copies).
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
