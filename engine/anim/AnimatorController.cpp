// Reading state machines from data/animators, with every reference checked.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

bool Finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

std::map<std::string, AnimatorControllerRef, std::less<>>& Cache() {
  static std::map<std::string, AnimatorControllerRef, std::less<>> c;
  return c;
}

class Reader {
 public:
  Reader(AnimatorController& c, std::vector<std::string>& errors) : c_(c), errors_(errors) {}

  void Parameters(const Json& j) {
    if (!j.is_object()) return Error("\"parameters\" must be an object of name: type");
    for (auto it = j.begin(); it != j.end(); ++it) {
      AnimatorParameter p;
      p.name = it.key();
      const Json& v = it.value();
      std::string type = v.is_string() ? v.get<std::string>() : v.is_object() && v.contains("type") && v["type"].is_string() ? v["type"].get<std::string>() : "";
      if (type == "trigger") p.type = AnimatorParameterType::Trigger;
      else if (type == "bool") p.type = AnimatorParameterType::Bool;
      else if (type == "int") p.type = AnimatorParameterType::Int;
      else if (type == "float") p.type = AnimatorParameterType::Float;
      else {
        Error("parameter " + p.name + ": type must be trigger, bool, int or float");
        continue;
      }
      if (v.is_object() && v.contains("default")) {
        const Json& d = v["default"];
        if (p.type == AnimatorParameterType::Bool && d.is_boolean()) p.defaultBool = d.get<bool>();
        else if (p.type == AnimatorParameterType::Int && d.is_number_integer()) p.defaultInt = d.get<int>();
        else if (p.type == AnimatorParameterType::Float && Finite(d)) p.defaultFloat = d.get<float>();
        else Error("parameter " + p.name + ": default of the wrong type");
      }
      c_.parameters.push_back(std::move(p));
    }
  }

  void Clips(const Json& j) {
    if (!j.is_object()) return Error("\"clips\" must be an object of name: clip");
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string err;
      auto clip = AnimationClip::Parse(it.key(), it.value(), err);
      if (!clip) {
        Error("clip " + it.key() + ": " + err);
        continue;
      }
      c_.clips.push_back(std::make_shared<AnimationClip>(std::move(*clip)));
    }
  }

  void Layer(const Json& j, int index) {
    AnimatorLayer layer;
    std::string where = "layer " + std::to_string(index);
    if (!j.is_object() || !j.contains("states") || !j["states"].is_object() || j["states"].empty())
      return Error(where + ": needs \"states\"");
    if (j.contains("name") && j["name"].is_string()) layer.name = j["name"].get<std::string>();
    else layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
    where = "layer " + layer.name;
    if (j.contains("weight")) {
      if (!Finite(j["weight"])) Error(where + ": \"weight\" must be a number");
      else layer.weight = std::clamp(j["weight"].get<float>(), 0.0f, 1.0f);
    }
    if (index == 0) layer.weight = 1;
    const Json& states = j["states"];
    for (auto it = states.begin(); it != states.end(); ++it) {
      AnimatorState s;
      s.name = it.key();
      layer.states.push_back(std::move(s));
    }
    int i = 0;
    for (auto it = states.begin(); it != states.end(); ++it, ++i) State(layer, layer.states[static_cast<std::size_t>(i)], it.value(), where);
    layer.defaultState = 0;
    if (j.contains("default")) {
      int d = j["default"].is_string() ? layer.FindState(j["default"].get<std::string>()) : -1;
      if (d < 0) Error(where + ": no default state " + j["default"].dump());
      else layer.defaultState = d;
    }
    if (j.contains("any")) Transitions(layer, j["any"], layer.anyState, where + " any state");
    c_.layers.push_back(std::move(layer));
  }

 private:
  void Error(std::string e) { errors_.push_back(std::move(e)); }

  void State(AnimatorLayer& layer, AnimatorState& s, const Json& j, const std::string& layerWhere) {
    std::string where = layerWhere + " state " + s.name;
    if (!j.is_object()) return Error(where + ": must be an object");
    if (j.contains("clip")) {
      if (!j["clip"].is_string() || !(s.clip = c_.FindClip(j["clip"].get<std::string>())))
        Error(where + ": no clip " + j["clip"].dump());
    } else if (j.contains("length") || j.contains("loop") || j.contains("curves") || j.contains("events")) {
      Json inline_ = Json::object();
      for (const char* k : {"length", "loop", "curves", "events"})
        if (j.contains(k)) inline_[k] = j[k];
      std::string err;
      auto clip = AnimationClip::Parse(s.name, inline_, err);
      if (!clip) {
        Error(where + ": " + err);
      } else {
        auto ref = std::make_shared<AnimationClip>(std::move(*clip));
        c_.clips.push_back(ref);
        s.clip = ref;
      }
    }
    if (j.contains("speed")) {
      if (!Finite(j["speed"])) Error(where + ": \"speed\" must be a number");
      else s.speed = j["speed"].get<float>();
    }
    if (j.contains("transitions")) Transitions(layer, j["transitions"], s.transitions, where);
  }

  void Transitions(const AnimatorLayer& layer, const Json& j, std::vector<AnimatorTransition>& out, const std::string& where) {
    if (!j.is_array()) return Error(where + ": transitions must be a list");
    for (const Json& t : j) {
      AnimatorTransition tr;
      if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) {
        Error(where + ": a transition needs \"to\"");
        continue;
      }
      tr.destination = layer.FindState(t["to"].get<std::string>());
      std::string twhere = where + " -> " + t["to"].get<std::string>();
      if (tr.destination < 0) {
        Error(twhere + ": no such state");
        continue;
      }
      if (t.contains("exitTime")) {
        if (!Finite(t["exitTime"]) || t["exitTime"].get<double>() < 0) Error(twhere + ": \"exitTime\" must be a number >= 0");
        else {
          tr.hasExitTime = true;
          tr.exitTime = t["exitTime"].get<float>();
        }
      }
      if (t.contains("duration")) {
        if (!Finite(t["duration"]) || t["duration"].get<double>() < 0) Error(twhere + ": \"duration\" must be a number >= 0");
        else tr.duration = t["duration"].get<float>();
      }
      if (t.contains("offset")) {
        if (!Finite(t["offset"])) Error(twhere + ": \"offset\" must be a number");
        else tr.offset = t["offset"].get<float>();
      }
      if (t.contains("self") && t["self"].is_boolean()) tr.canTransitionToSelf = t["self"].get<bool>();
      if (t.contains("when")) {
        if (!t["when"].is_array()) Error(twhere + ": \"when\" must be a list of conditions");
        else
          for (const Json& cj : t["when"]) Condition(cj, tr, twhere);
      }
      if (!tr.hasExitTime && tr.conditions.empty()) {
        Error(twhere + ": a transition needs conditions or an exit time");
        continue;
      }
      out.push_back(std::move(tr));
    }
  }

  void Condition(const Json& j, AnimatorTransition& tr, const std::string& where) {
    if (!j.is_object() || !j.contains("param") || !j["param"].is_string()) return Error(where + ": a condition needs \"param\"");
    AnimatorCondition c;
    std::string name = j["param"].get<std::string>();
    c.parameter = c_.FindParameter(name);
    if (c.parameter < 0) return Error(where + ": no parameter " + name);
    const AnimatorParameter& p = c_.parameters[static_cast<std::size_t>(c.parameter)];
    switch (p.type) {
      case AnimatorParameterType::Trigger:
        c.mode = ConditionMode::If;
        break;
      case AnimatorParameterType::Bool:
        c.mode = ConditionMode::If;
        if (j.contains("is")) {
          if (!j["is"].is_boolean()) return Error(where + ": \"is\" must be true or false");
          c.mode = j["is"].get<bool>() ? ConditionMode::If : ConditionMode::IfNot;
        }
        break;
      case AnimatorParameterType::Int:
      case AnimatorParameterType::Float: {
        std::string op = j.contains("op") && j["op"].is_string() ? j["op"].get<std::string>() : "";
        if (op == "==") c.mode = ConditionMode::Equals;
        else if (op == "!=") c.mode = ConditionMode::NotEqual;
        else if (op == ">") c.mode = ConditionMode::Greater;
        else if (op == "<") c.mode = ConditionMode::Less;
        else return Error(where + ": " + name + " needs \"op\" ==, !=, > or <");
        if (p.type == AnimatorParameterType::Float && (c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual))
          return Error(where + ": float " + name + " can only be compared with > or <");
        if (!j.contains("value") || !Finite(j["value"])) return Error(where + ": " + name + " needs a numeric \"value\"");
        c.threshold = j["value"].get<float>();
        break;
      }
    }
    tr.conditions.push_back(c);
  }

  AnimatorController& c_;
  std::vector<std::string>& errors_;
};

std::filesystem::path AnimatorDir() { return Paths::AssetDir() / "animators"; }

}  // namespace

int AnimatorLayer::FindState(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

AnimationClipRef AnimatorController::FindClip(std::string_view n) const {
  for (auto& c : clips)
    if (c->name == n) return c;
  return nullptr;
}

AnimatorControllerRef AnimatorController::Parse(std::string name, const Json& j, std::vector<std::string>& errors) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  std::size_t before = errors.size();
  if (!j.is_object()) {
    errors.push_back(c->name + ": expected an object");
    return nullptr;
  }
  Reader r(*c, errors);
  if (j.contains("parameters")) r.Parameters(j["parameters"]);
  if (j.contains("clips")) r.Clips(j["clips"]);
  if (j.contains("layers")) {
    if (!j["layers"].is_array()) errors.push_back("\"layers\" must be a list");
    else
      for (std::size_t i = 0; i < j["layers"].size(); ++i) r.Layer(j["layers"][i], static_cast<int>(i));
  }
  for (std::size_t i = before; i < errors.size(); ++i) errors[i] = c->name + ": " + errors[i];
  return errors.size() == before ? c : nullptr;
}

AnimatorControllerRef AnimatorController::Load(std::string_view name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  AnimatorControllerRef result;
  std::filesystem::path file = AnimatorDir() / (std::string(name) + ".json");
  std::string n(name);
  if (n.empty() || n.find("..") != std::string::npos || n.front() == '/') {
    Debug::LogWarning("animator: refusing the name " + n);
  } else if (std::ifstream in{file, std::ios::binary}) {
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false, true);
    std::vector<std::string> errors;
    if (j.is_discarded()) errors.push_back(n + ": not valid JSON");
    else result = Parse(n, j, errors);
    for (auto& e : errors) Debug::LogWarning("animator " + e);
  } else {
    Debug::LogWarning("animator: no file " + file.string());
  }
  cache.emplace(n, result);
  return result;
}

void AnimatorController::Register(AnimatorControllerRef controller) {
  if (controller) Cache()[controller->name] = std::move(controller);
}

void AnimatorController::ClearCache() { Cache().clear(); }

std::vector<std::string> AnimatorController::ListFiles() {
  std::vector<std::string> out;
  std::error_code ec;
  const auto dir = AnimatorDir();
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    auto rel = std::filesystem::relative(it->path(), dir, ec).replace_extension("");
    out.push_back(rel.generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
