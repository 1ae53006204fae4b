/*
 * Scenes are built here and made current. LoadScene and LoadSceneNow both hand World a closure
 * that runs Build, which sets the active scene, fills it from a registered function or else a JSON
 * file, and then tells the listeners. The build list is read once, on first use, and serves only
 * to turn names into indices and back.
 */
#include "engine/scene/SceneManager.h"

#include "engine/json/DataFile.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"

namespace engine {

Scene SceneManager::active_;

namespace {
std::map<std::string, std::function<void()>, std::less<>>& codeScenes() {
  static std::map<std::string, std::function<void()>, std::less<>> s;
  return s;
}
std::vector<std::function<void(const Scene&)>>& listeners() {
  static std::vector<std::function<void(const Scene&)>> l;
  return l;
}

const std::vector<std::string>& buildList() {
  static std::vector<std::string> list;
  static bool loaded = false;
  if (!loaded) {
    // Set before the read, so a missing or bad file is tried and logged once; the list then stays
    // empty and BuildIndexOf gives -1 for any name.
    loaded = true;
    std::string err;
    const std::optional<Json> j = json::ReadDataFile(Paths::AssetDir() / "scenes" / "build.json", err);
    if (j && (*j)["scenes"].IsArray()) {
      for (const Json& s : (*j)["scenes"].Items())
        if (s.IsString()) list.push_back(s.AsString());
    } else {
      Debug::LogWarning("no scene build list: " + err);
    }
  }
  return list;
}
}  // namespace

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(buildList().size()); }

std::string SceneManager::SceneNameAt(int buildIndex) {
  const auto& l = buildList();
  return buildIndex >= 0 && buildIndex < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(buildIndex)]
                                                                    : std::string();
}

int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& l = buildList();
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(std::string_view name) {
  // The closure runs after this call may have returned, so it needs its own copy of the name, not
  // the caller's view.
  std::string n(name);
  World::RequestSceneLoad([n] { Build(n); });
}

void SceneManager::LoadScene(int buildIndex) {
  std::string n = SceneNameAt(buildIndex);
  if (n.empty()) {
    Debug::LogError("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  LoadScene(n);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  bool ok = false;
  std::string n(name);
  // The closure writes to a local through a reference, so it has to run inside EndOfFramePhase
  // below, before this function returns.
  World::RequestSceneLoad([n, &ok] { ok = Build(n); });
  World::EndOfFramePhase();
  return ok;
}

bool SceneManager::Build(const std::string& name) {
  // Set before any object is built, so code running during the build already sees the new scene. A
  // name outside the build list gets index -1 and is still valid by its name.
  active_ = Scene{name, BuildIndexOf(name), World::activeSceneHandle()};
  bool ok = true;
  // A scene registered in code wins over a data file of the same name.
  if (auto it = codeScenes().find(name); it != codeScenes().end()) {
    it->second();
  } else {
    std::string err;
    const std::optional<Json> scene = json::ReadDataFile(Paths::AssetDir() / "scenes" / (name + ".json"), err);
    if (!scene) {
      Debug::LogError("scene " + name + ": " + err);
      ok = false;
    } else {
      LoadContext ctx;
      ctx.where = "scene " + name;
      // A file without an "objects" array loads as an empty scene, not as a failure.
      SceneLoader::Load((*scene)["objects"].IsArray() ? (*scene)["objects"] : Json::Array(), ctx);
      ok = ctx.errors.empty();
    }
  }
  // Iterates over a copy, so a listener may add another one without breaking the loop; the new one
  // first hears the next load. Listeners are called after a failed load too.
  auto ls = listeners();
  for (auto& l : ls) l(active_);
  return ok;
}

void SceneManager::RegisterScene(std::string name, std::function<void()> build) {
  codeScenes()[std::move(name)] = std::move(build);
}

void SceneManager::OnSceneLoaded(std::function<void(const Scene&)> listener) {
  listeners().push_back(std::move(listener));
}

// Listeners and the build list stay; only code scenes and the active scene are dropped.
void SceneManager::Reset() {
  codeScenes().clear();
  active_ = {};
}

}  // namespace engine
