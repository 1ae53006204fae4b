// A behaviour that writes each lifecycle hook it receives to a shared log.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace probe {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public engine::Behaviour {
 public:
  std::string label;  // an authored field, for the loader tests
  void Awake() override { Log().push_back(who() + ":Awake"); }
  void OnEnable() override { Log().push_back(who() + ":OnEnable"); }
  void Start() override { Log().push_back(who() + ":Start"); }
  void Update() override { Log().push_back(who() + ":Update"); }
  void OnDisable() override { Log().push_back(who() + ":OnDisable"); }
  void OnDestroy() override { Log().push_back(who() + ":OnDestroy"); }
  void Ping() { Log().push_back(who() + ":Ping"); }
  void Say(const std::string& s) { Log().push_back(who() + ":Say " + s); }
  static void Describe(engine::TypeBuilder& t);

 private:
  std::string who() const { return label.empty() ? name() : label; }
};

}  // namespace probe
