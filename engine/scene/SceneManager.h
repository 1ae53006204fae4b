// Scenes by name and build index (data/scenes/build.json lists the order); a load requested
// during a frame happens at its end.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Scene {
  std::string name;
  int buildIndex = -1;
  int handle = 0;
  bool IsValid() const { return buildIndex >= 0 || !name.empty(); }
};

class SceneManager {
 public:
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  // Loads at once (boot and tests), replacing every object not kept across loads.
  static bool LoadSceneNow(std::string_view name);
  static Scene GetActiveScene() { return active_; }
  static int sceneCountInBuildSettings();
  static std::string SceneNameAt(int buildIndex);
  static int BuildIndexOf(std::string_view name);
  // A scene built in code instead of from data (tests).
  static void RegisterScene(std::string name, std::function<void()> build);
  // Called after each scene load with its name (for modules that build per-scene data).
  static void OnSceneLoaded(std::function<void(const Scene&)> listener);
  static void Reset();

 private:
  static bool Build(const std::string& name);
  static Scene active_;
};

}  // namespace engine
