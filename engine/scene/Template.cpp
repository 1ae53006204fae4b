/*
 * Maps template paths to shared Template objects and turns those into live object trees. Load and
 * both Register overloads fill one cache keyed by path. The Instantiate overloads all end in
 * Build, which creates the tree between World::BeginLoad and World::EndLoad. Copying a live object
 * takes the same route: it is saved to a node that serves as a temporary template and never enters
 * the cache.
 */
#include "engine/scene/Template.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/json/DataFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
std::map<std::string, TemplateRef, std::less<>>& cache() {
  static std::map<std::string, TemplateRef, std::less<>> c;
  return c;
}

// Template paths name files below data/templates; nothing may climb out of it.
bool SafeRelativePath(std::string_view p) {
  if (p.empty() || p.front() == '/') return false;
  std::string_view rest = p;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    // "Prefabs/../x" passes on "Prefabs" and is refused at "..", while "a//b" is refused for its
    // empty middle part.
    if (part.empty() || part == "." || part == "..") return false;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return true;
}
}  // namespace

TemplateRef Templates::Load(std::string_view path) {
  auto& c = cache();
  // The cache is asked before the path is checked, so a registered template is found whatever its
  // path looks like. Failures are not cached: the next Load tries the file again.
  if (auto it = c.find(path); it != c.end()) return it->second;
  if (!SafeRelativePath(path)) {
    Debug::LogError("template path not allowed: " + std::string(path));
    return nullptr;
  }
  std::string error;
  auto file = Paths::AssetDir() / "templates" / (std::string(path) + ".json");
  std::optional<Json> node = json::ReadDataFile(file, error);
  if (!node) {
    Debug::LogError("template " + std::string(path) + ": " + error);
    return nullptr;
  }
  return Register(std::string(path), std::move(*node));
}

TemplateRef Templates::Register(std::string path, Json node) {
  auto t = std::make_shared<Template>();
  t->path = path;
  // Without a name in the data, the last path part is used: "Prefabs/GunPickup" gives "GunPickup".
  // With no slash, rfind returns npos, and npos + 1 wraps to 0, which takes the whole path. The
  // name must be read before node is moved from below.
  t->name = node["name"].IsString() ? node["name"].AsString() : path.substr(path.rfind('/') + 1);
  t->node = std::move(node);
  // Replaces the entry of that path; holders of the earlier TemplateRef keep the earlier template.
  cache()[path] = t;
  return t;
}

TemplateRef Templates::Register(std::string path, std::function<void(GameObject&)> build) {
  auto t = std::make_shared<Template>();
  t->path = path;
  t->name = path.substr(path.rfind('/') + 1);
  t->build = std::move(build);
  cache()[path] = t;
  return t;
}

std::vector<std::string> Templates::ListFiles() {
  std::vector<std::string> out;
  auto root = Paths::AssetDir() / "templates";
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    // Dropping the extension and using forward slashes gives the form that Load takes.
    auto rel = std::filesystem::relative(e.path(), root).replace_extension("");
    out.push_back(rel.generic_string());
  }
  // Directory iteration has no fixed order, so sorting keeps the result stable.
  std::sort(out.begin(), out.end());
  return out;
}

void Templates::ClearCache() { cache().clear(); }

namespace {
GameObject* Build(const Template& t, Transform* parent, const Vector3* pos, const Quaternion* rot,
                  std::vector<Ref<Object>> outside = {}, bool registered = true) {
  LoadContext ctx;
  ctx.where = t.path;
  ctx.outside = std::move(outside);
  // A copy of a live object passes false, since its path is just the object's name and not a cache
  // key.
  if (registered) ctx.templates.push_back(t.path);
  World::BeginLoad();
  GameObject* root;
  if (t.build) {
    root = World::CreateObject(t.name, parent);
    t.build(*root);
  } else {
    root = SceneLoader::BuildNode(t.node, parent, ctx);
  }
  // These are world values even under a parent; null leaves the pose the template gave. Pose and
  // fixups are done before EndLoad receives the root.
  if (pos) root->transform().SetPosition(*pos);
  if (rot) root->transform().SetRotation(*rot);
  ctx.roots = {root};
  ctx.RunFixups();
  World::EndLoad({root});
  return root;
}
}  // namespace

GameObject* Instantiate(const TemplateRef& t, Transform* parent) {
  // A null template gives a null object, so the result of a failed Load can be passed straight in.
  if (!t) return nullptr;
  return Build(*t, parent, nullptr, nullptr);
}

GameObject* Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!t) return nullptr;
  return Build(*t, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  SaveContext save;
  save.root = const_cast<GameObject*>(&original);
  Template t;
  t.path = original.name;
  t.name = original.name;
  t.node = SceneLoader::SaveNode(original, save);
  // References that saving found to lie outside the copied tree travel along in save.outside, for
  // the load to resolve.
  return Build(t, parent, &position, &rotation, std::move(save.outside), false);
}

}  // namespace engine
