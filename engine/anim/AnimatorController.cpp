// Reading state machines from data/animators, with every reference checked.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/json/DataFile.h"

namespace engine {

namespace {

// The type is tested first, so AsFloat runs on numbers alone. Finiteness is judged on the float
// value, the same conversion the callers then store.
bool Finite(const Json& v) { return v.IsNumber() && std::isfinite(v.AsFloat()); }

// Shared by Load, Register and ClearCache, and built on the first call. std::less<> lets Load look
// up a string_view without making a string. An entry may be null: it marks a name whose load
// failed.
std::map<std::string, AnimatorControllerRef, std::less<>>& Cache() {
  static std::map<std::string, AnimatorControllerRef, std::less<>> c;
  return c;
}

// Fills the controller from its JSON and collects errors instead of stopping at the first, so one
// load reports as many problems as it can. Call Parameters, then Clips, then Layer: conditions and
// states look up what the earlier calls stored. After an error the controller may be partly
// filled; Parse then drops it.
class Reader {
 public:
  Reader(AnimatorController& c, std::vector<std::string>& errors) : c_(c), errors_(errors) {}

  void Parameters(const Json& j) {
    if (!j.IsObject()) return Error("\"parameters\" must be an object of name: type");
    for (const auto& it : j.Fields()) {
      AnimatorParameter p;
      p.name = it.first;
      const Json& v = it.second;
      // Accepts both forms, "speed": "float" and "speed": {"type": "float", "default": 1.5}.
      // Anything else becomes "", which matches no type and ends in the error below.
      std::string type = v.IsString()                                                 ? v.AsString()
                         : v.IsObject() && v.Contains("type") && v["type"].IsString() ? v["type"].AsString()
                                                                                      : "";
      if (type == "trigger") p.type = AnimatorParameterType::Trigger;
      else if (type == "bool") p.type = AnimatorParameterType::Bool;
      else if (type == "int") p.type = AnimatorParameterType::Int;
      else if (type == "float") p.type = AnimatorParameterType::Float;
      else {
        Error("parameter " + p.name + ": type must be trigger, bool, int or float");
        // The parameter is not stored, so each condition that names it reports "no parameter" as
        // well.
        continue;
      }
      if (v.IsObject() && v.Contains("default")) {
        const Json& d = v["default"];
        // The default must match the declared type: 1.5 for an int is an error. A trigger has no
        // branch here, so giving it any default is an error too.
        if (p.type == AnimatorParameterType::Bool && d.IsBool()) p.defaultBool = d.AsBool();
        else if (p.type == AnimatorParameterType::Int && d.IsInteger()) p.defaultInt = d.AsInt();
        else if (p.type == AnimatorParameterType::Float && Finite(d)) p.defaultFloat = d.AsFloat();
        else Error("parameter " + p.name + ": default of the wrong type");
      }
      c_.parameters.push_back(std::move(p));
    }
  }

  void Clips(const Json& j) {
    if (!j.IsObject()) return Error("\"clips\" must be an object of name: clip");
    for (const auto& it : j.Fields()) {
      std::string err;
      auto clip = AnimationClip::Parse(it.first, it.second, err);
      if (!clip) {
        Error("clip " + it.first + ": " + err);
        continue;
      }
      c_.clips.push_back(std::make_shared<AnimationClip>(std::move(*clip)));
    }
  }

  // Adds one layer, or none when "states" is missing or empty. `index` is the place in the file's
  // list; it supplies the fallback name and marks the base layer.
  void Layer(const Json& j, int index) {
    AnimatorLayer layer;
    std::string where = "layer " + std::to_string(index);
    if (!j.IsObject() || !j.Contains("states") || !j["states"].IsObject() || j["states"].Empty())
      return Error(where + ": needs \"states\"");
    if (j.Contains("name") && j["name"].IsString()) layer.name = j["name"].AsString();
    else layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
    where = "layer " + layer.name;
    if (j.Contains("weight")) {
      if (!Finite(j["weight"])) Error(where + ": \"weight\" must be a number");
      else layer.weight = std::clamp(j["weight"].AsFloat(), 0.0f, 1.0f);
    }
    // The base layer has full weight whatever the file says; a "weight" there is still checked for
    // being a number.
    if (index == 0) layer.weight = 1;
    const Json& states = j["states"];
    // All states get their names before any is read in full, so a transition can lead to a state
    // that comes later in the file. It also means the vector no longer grows while State holds a
    // reference into it.
    for (const auto& it : states.Fields()) {
      AnimatorState s;
      s.name = it.first;
      layer.states.push_back(std::move(s));
    }
    std::size_t i = 0;
    // Walks the same fields in the same order as the loop above, so `i` pairs each body with its
    // named state.
    for (const auto& it : states.Fields()) State(layer, layer.states[i++], it.second, where);
    // Without "default" the layer starts in the first state that Fields() gives.
    layer.defaultState = 0;
    if (j.Contains("default")) {
      int d = j["default"].IsString() ? layer.FindState(j["default"].AsString()) : -1;
      if (d < 0) Error(where + ": no default state " + j["default"].Dump());
      else layer.defaultState = d;
    }
    if (j.Contains("any")) Transitions(layer, j["any"], layer.anyState, where + " any state");
    c_.layers.push_back(std::move(layer));
  }

 private:
  void Error(std::string e) { errors_.push_back(std::move(e)); }

  void State(AnimatorLayer& layer, AnimatorState& s, const Json& j, const std::string& layerWhere) {
    std::string where = layerWhere + " state " + s.name;
    if (!j.IsObject()) return Error(where + ": must be an object");
    if (j.Contains("clip")) {
      // The assignment inside the test stores the clip, and a null result means the name is
      // unknown. When "clip" is present, inline keys such as "length" are not read.
      if (!j["clip"].IsString() || !(s.clip = c_.FindClip(j["clip"].AsString())))
        Error(where + ": no clip " + j["clip"].Dump());
    } else if (j.Contains("length") || j.Contains("loop") || j.Contains("curves") || j.Contains("events")) {
      // The clip parser gets just the four clip keys, without the state's own "speed" and
      // "transitions".
      Json inline_ = Json::Object();
      for (const char* k : {"length", "loop", "curves", "events"})
        if (const Json* member = j.Find(k)) inline_.Set(k, *member);
      std::string err;
      auto clip = AnimationClip::Parse(s.name, inline_, err);
      if (!clip) {
        Error(where + ": " + err);
      } else {
        auto ref = std::make_shared<AnimationClip>(std::move(*clip));
        // The inline clip joins the controller's list under the state's name, so states read after
        // this one can use it through "clip". If an earlier clip has that name, FindClip returns
        // the earlier one, while this state keeps its own.
        c_.clips.push_back(ref);
        s.clip = ref;
      }
    }
    if (j.Contains("speed")) {
      // Zero and negative speeds are accepted; the value only has to be finite.
      if (!Finite(j["speed"])) Error(where + ": \"speed\" must be a number");
      else s.speed = j["speed"].AsFloat();
    }
    if (j.Contains("transitions")) Transitions(layer, j["transitions"], s.transitions, where);
  }

  // Appends in file order, which decides which transition fires when several hold. Used for a
  // state's list and for the any-state list alike.
  void Transitions(const AnimatorLayer& layer, const Json& j, std::vector<AnimatorTransition>& out,
                   const std::string& where) {
    if (!j.IsArray()) return Error(where + ": transitions must be a list");
    for (const Json& t : j.Items()) {
      AnimatorTransition tr;
      if (!t.IsObject() || !t.Contains("to") || !t["to"].IsString()) {
        Error(where + ": a transition needs \"to\"");
        continue;
      }
      // The lookup covers this layer alone, so a transition cannot lead into another layer.
      tr.destination = layer.FindState(t["to"].AsString());
      std::string twhere = where + " -> " + t["to"].AsString();
      if (tr.destination < 0) {
        Error(twhere + ": no such state");
        continue;
      }
      if (t.Contains("exitTime")) {
        if (!Finite(t["exitTime"]) || t["exitTime"].AsDouble() < 0)
          Error(twhere + ": \"exitTime\" must be a number >= 0");
        else {
          tr.hasExitTime = true;
          tr.exitTime = t["exitTime"].AsFloat();
        }
      }
      if (t.Contains("duration")) {
        if (!Finite(t["duration"]) || t["duration"].AsDouble() < 0)
          Error(twhere + ": \"duration\" must be a number >= 0");
        else tr.duration = t["duration"].AsFloat();
      }
      if (t.Contains("offset")) {
        if (!Finite(t["offset"])) Error(twhere + ": \"offset\" must be a number");
        else tr.offset = t["offset"].AsFloat();
      }
      if (t.Contains("self") && t["self"].IsBool()) tr.canTransitionToSelf = t["self"].AsBool();
      if (t.Contains("when")) {
        if (!t["when"].IsArray()) Error(twhere + ": \"when\" must be a list of conditions");
        else
          for (const Json& cj : t["when"].Items()) Condition(cj, tr, twhere);
      }
      // With neither, nothing would hold the transition back. The test looks at what was accepted,
      // not at what was written: "exitTime": -1 with no "when" gives two errors, one for the value
      // and one here.
      if (!tr.hasExitTime && tr.conditions.empty()) {
        Error(twhere + ": a transition needs conditions or an exit time");
        continue;
      }
      out.push_back(std::move(tr));
    }
  }

  // Appends one condition to `tr`, or reports an error and leaves `tr` as it was.
  void Condition(const Json& j, AnimatorTransition& tr, const std::string& where) {
    if (!j.IsObject() || !j.Contains("param") || !j["param"].IsString())
      return Error(where + ": a condition needs \"param\"");
    AnimatorCondition c;
    std::string name = j["param"].AsString();
    // Conditions keep the index, not the name, so the order of `parameters` must not change once
    // layers are read.
    c.parameter = c_.FindParameter(name);
    if (c.parameter < 0) return Error(where + ": no parameter " + name);
    const AnimatorParameter& p = c_.parameters[static_cast<std::size_t>(c.parameter)];
    switch (p.type) {
      case AnimatorParameterType::Trigger: c.mode = ConditionMode::If; break;
      case AnimatorParameterType::Bool:
        c.mode = ConditionMode::If;
        // A bool condition without "is" asks for true.
        if (j.Contains("is")) {
          if (!j["is"].IsBool()) return Error(where + ": \"is\" must be true or false");
          c.mode = j["is"].AsBool() ? ConditionMode::If : ConditionMode::IfNot;
        }
        break;
      case AnimatorParameterType::Int:
      case AnimatorParameterType::Float: {
        std::string op = j.Contains("op") && j["op"].IsString() ? j["op"].AsString() : "";
        if (op == "==") c.mode = ConditionMode::Equals;
        else if (op == "!=") c.mode = ConditionMode::NotEqual;
        else if (op == ">") c.mode = ConditionMode::Greater;
        else if (op == "<") c.mode = ConditionMode::Less;
        else return Error(where + ": " + name + " needs \"op\" ==, !=, > or <");
        // Exact equality is unreliable for computed floats, so a float takes only > and <. Ints
        // may use all four operators.
        if (p.type == AnimatorParameterType::Float &&
            (c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual))
          return Error(where + ": float " + name + " can only be compared with > or <");
        if (!j.Contains("value") || !Finite(j["value"]))
          return Error(where + ": " + name + " needs a numeric \"value\"");
        // Int thresholds pass through float too, which is exact for whole numbers up to 16777216.
        c.threshold = j["value"].AsFloat();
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

// Returns the index of the first state with exactly this name, or -1. Transitions and the default
// state are stored as such indexes.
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

// Returns null if this call added any error, so a caller never gets a half-read controller.
// `errors` may already hold entries from elsewhere; they neither count nor change. Without
// "layers" the result is a valid controller with no layers.
AnimatorControllerRef AnimatorController::Parse(std::string name, const Json& j, std::vector<std::string>& errors) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  std::size_t before = errors.size();
  if (!j.IsObject()) {
    errors.push_back(c->name + ": expected an object");
    return nullptr;
  }
  Reader r(*c, errors);
  if (j.Contains("parameters")) r.Parameters(j["parameters"]);
  if (j.Contains("clips")) r.Clips(j["clips"]);
  if (j.Contains("layers")) {
    if (!j["layers"].IsArray()) errors.push_back("\"layers\" must be a list");
    else
      for (std::size_t i = 0; i < j["layers"].Size(); ++i) r.Layer(j["layers"][i], static_cast<int>(i));
  }
  // Puts the controller's name before the new messages only: with 2 entries on arrival and 3
  // added, indexes 2 to 4 are changed.
  for (std::size_t i = before; i < errors.size(); ++i) errors[i] = c->name + ": " + errors[i];
  return errors.size() == before ? c : nullptr;
}

AnimatorControllerRef AnimatorController::Load(std::string_view name) {
  auto& cache = Cache();
  // A cached null is returned as well, so a broken file is read and warned about once, until
  // ClearCache or a Register under that name.
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  AnimatorControllerRef result;
  std::filesystem::path file = AnimatorDir() / (std::string(name) + ".json");
  std::string n(name);
  // Names are relative to the animators directory, and subfolders such as "enemies/slime" are
  // allowed. Two dots in a row are refused anywhere in the name, even in "a..b".
  if (n.empty() || n.find("..") != std::string::npos || n.front() == '/') {
    Debug::LogWarning("animator: refusing the name " + n);
  } else {
    std::string error;
    const std::optional<Json> j = json::ReadDataFile(file, error);
    std::vector<std::string> errors;
    if (!j) errors.push_back(n + ": " + error);
    else result = Parse(n, *j, errors);
    for (auto& e : errors) Debug::LogWarning("animator " + e);
  }
  // Runs for failures and refused names too, storing null for them.
  cache.emplace(n, result);
  return result;
}

// Replaces whatever the name had, including a null from a failed load; a null controller is
// ignored. The key is read before the assignment empties `controller`.
void AnimatorController::Register(AnimatorControllerRef controller) {
  if (controller) Cache()[controller->name] = std::move(controller);
}

// Drops registered controllers along with loaded ones. Those still referenced elsewhere stay alive
// through shared ownership, and the next Load of a name reads its file again.
void AnimatorController::ClearCache() { Cache().clear(); }

// Gives names in the form Load takes: enemies/slime.json becomes "enemies/slime". Files are not
// opened, so a listed one may still fail to load.
std::vector<std::string> AnimatorController::ListFiles() {
  std::vector<std::string> out;
  std::error_code ec;
  const auto dir = AnimatorDir();
  // The error_code overloads report failure without throwing, so a missing directory gives an
  // empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    auto rel = std::filesystem::relative(it->path(), dir, ec).replace_extension("");
    // generic_string uses '/' on every platform, so names and cache keys look the same everywhere.
    out.push_back(rel.generic_string());
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
