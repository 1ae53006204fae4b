#include "engine/scene/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/Paths.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
const char* const kNodeKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                 "template", "transform", "components", "children", "comment"};

// A text member, or `fallback` when it is missing or not a text (never throws).
std::string TextOf(const Json& j, const char* key, const char* fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

bool IsNodeKey(const std::string& k) {
  for (const char* n : kNodeKeys)
    if (k == n) return true;
  return false;
}

void ReadFields(Component& c, const Json& j, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type" || key == "enabled" || key == "comment") continue;
    const FieldInfo* f = c.type().FindField(key);
    if (!f) {
      ctx.Error(c.type().name + " on " + c.gameObject().name + " has no field \"" + key + "\"");
      continue;
    }
    std::string err;
    if (!f->read(c, it.value(), ctx, err)) ctx.Error(c.type().name + "." + key + " on " + c.gameObject().name + ": " + err);
  }
}

void ApplyPose(GameObject& g, const Json& node, LoadContext& ctx) {
  Transform& t = g.transform();
  std::string err;
  if (node.contains("position")) {
    Vector3 p;
    if (FieldCodec<Vector3>::Read(node["position"], p, ctx, err)) t.SetLocalPosition(p);
    else ctx.Error(g.name + ".position: " + err);
  }
  if (node.contains("rotation")) {
    Quaternion q;
    if (FieldCodec<Quaternion>::Read(node["rotation"], q, ctx, err)) t.SetLocalRotation(q);
    else ctx.Error(g.name + ".rotation: " + err);
  }
  if (node.contains("scale")) {
    const Json& s = node["scale"];
    Vector3 v;
    if (s.is_number()) t.SetLocalScale(Vector3::one * s.get<float>());
    else if (FieldCodec<Vector3>::Read(s, v, ctx, err)) t.SetLocalScale(v);
    else ctx.Error(g.name + ".scale: " + err);
  }
}
}  // namespace

bool SceneLoader::ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = Json::parse(ss.str(), nullptr, false, true);
  if (out.is_discarded()) {
    error = "not valid JSON: " + file.string();
    return false;
  }
  return true;
}

Json SceneLoader::MergeTemplate(const Json& node, LoadContext& ctx) {
  const Json& path = node["template"];
  TemplateRef t = path.is_string() ? Templates::Load(path.get<std::string>()) : nullptr;
  if (!t || t->build) {
    ctx.Error("no data template " + path.dump());
    Json copy = node;
    copy.erase("template");
    return copy;
  }
  Json merged = t->node.contains("template") ? MergeTemplate(t->node, ctx) : t->node;
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& k = it.key();
    if (k == "template") continue;
    if (k == "components" && it.value().is_array()) {
      // A component of a type the template has overrides its fields; others are added.
      Json& comps = merged["components"];
      if (!comps.is_array()) comps = Json::array();
      for (auto& c : it.value()) {
        bool applied = false;
        for (auto& mc : comps)
          if (TextOf(mc, "type", "") == TextOf(c, "type", "-")) {
            for (auto f = c.begin(); f != c.end(); ++f) mc[f.key()] = f.value();
            applied = true;
            break;
          }
        if (!applied) comps.push_back(c);
      }
    } else if (k == "children" && it.value().is_array()) {
      Json& kids = merged["children"];
      if (!kids.is_array()) kids = Json::array();
      for (auto& c : it.value()) kids.push_back(c);
    } else {
      merged[k] = it.value();
    }
  }
  return merged;
}

GameObject* SceneLoader::BuildNode(const Json& source, Transform* parent, LoadContext& ctx) {
  if (!source.is_object()) {
    ctx.Error("an object node must be a JSON object");
    return World::CreateObject("(invalid)", parent);
  }
  if (source.contains("template")) return BuildNode(MergeTemplate(source, ctx), parent, ctx);
  const Json& node = source;
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!IsNodeKey(it.key())) ctx.Error("unknown key \"" + it.key() + "\" on object " + TextOf(node, "name", "?"));

  World::BeginLoad();
  GameObject* g = World::CreateObject(TextOf(node, "name", "GameObject"), parent);
  if (node.contains("tag") && node["tag"].is_string()) g->tag = node["tag"].get<std::string>();
  if (node.contains("layer")) {
    const Json& l = node["layer"];
    int layer = l.is_number_integer() ? l.get<int>() : l.is_string() ? LayerMask::NameToLayer(l.get<std::string>()) : -1;
    if (layer < 0 || layer > 31) ctx.Error("unknown layer " + l.dump() + " on " + g->name);
    else g->SetLayer(layer);
  }
  if (node.contains("active") && node["active"].is_boolean() && !node["active"].get<bool>()) g->SetActive(false);
  if (node.contains("transform")) {
    const Json& tj = node["transform"];
    std::string type = TextOf(tj, "type", "Transform");
    if (type != "Transform") {
      const TypeInfo* ti = TypeRegistry::Find(type);
      if (!ti || !ti->add) ctx.Error("unknown transform type " + type);
      else ti->add(*g);
    }
    if (tj.is_object()) ReadFields(g->transform(), tj, ctx);
  }
  ApplyPose(*g, node, ctx);
  if (node.contains("components") && !node["components"].is_array()) ctx.Error("\"components\" of " + g->name + " must be a list");
  if (node.contains("components") && node["components"].is_array()) {
    for (auto& cj : node["components"]) {
      std::string type = TextOf(cj, "type", "");
      const TypeInfo* ti = TypeRegistry::Find(type);
      if (!ti || !ti->add) {
        ctx.Error("unknown component \"" + type + "\" on " + g->name);
        continue;
      }
      Component* c = ti->add(*g);
      if (cj.contains("enabled") && cj["enabled"].is_boolean())
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(cj["enabled"].get<bool>());
      ReadFields(*c, cj, ctx);
    }
  }
  if (node.contains("children") && node["children"].is_array())
    for (auto& child : node["children"]) BuildNode(child, &g->transform(), ctx);
  else if (node.contains("children"))
    ctx.Error("\"children\" of " + g->name + " must be a list");
  World::EndLoad({});  // the outermost load wakes the whole tree
  return g;
}

std::vector<GameObject*> SceneLoader::Load(const Json& nodes, LoadContext& ctx) {
  World::BeginLoad();
  std::vector<GameObject*> roots;
  if (nodes.is_array())
    for (auto& n : nodes) roots.push_back(BuildNode(n, nullptr, ctx));
  else
    ctx.Error("\"objects\" must be a list");
  ctx.roots = roots;
  ctx.RunFixups();
  World::EndLoad(roots);
  return roots;
}

Json SceneLoader::SaveNode(const GameObject& g, SaveContext& ctx) {
  Json node;
  node["name"] = g.name;
  if (g.tag != "Untagged") node["tag"] = g.tag;
  if (g.layer() != 0) node["layer"] = g.layer();
  if (!g.activeSelf()) node["active"] = false;
  const Transform& t = g.transform();
  node["position"] = FieldCodec<Vector3>::Write(t.localPosition(), ctx);
  node["rotation"] = FieldCodec<Quaternion>::Write(t.localRotation(), ctx);
  node["scale"] = FieldCodec<Vector3>::Write(t.localScale(), ctx);
  if (t.type().name != "Transform" && !t.type().fields.empty()) {
    Json tj;
    tj["type"] = t.type().name;
    for (auto& f : t.type().fields) tj[f.name] = f.write(t, ctx);
    node["transform"] = tj;
  }
  Json comps = Json::array();
  for (auto& c : g.components()) {
    if (c.get() == &g.transform() || c->destroyPending()) continue;
    Json cj;
    cj["type"] = c->type().name;
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) cj["enabled"] = false;
    for (auto& f : c->type().fields) cj[f.name] = f.write(*c, ctx);
    comps.push_back(cj);
  }
  if (!comps.empty()) node["components"] = comps;
  Json kids = Json::array();
  for (Transform* child : t.children())
    if (!child->destroyPending()) kids.push_back(SaveNode(child->gameObject(), ctx));
  if (!kids.empty()) node["children"] = kids;
  return node;
}

namespace {
std::vector<std::function<void(std::vector<std::string>&)>>& dataChecks() {
  static std::vector<std::function<void(std::vector<std::string>&)>> c;
  return c;
}
}  // namespace

bool SceneLoader::AddDataCheck(std::function<void(std::vector<std::string>&)> check) {
  dataChecks().push_back(std::move(check));
  return true;
}

std::vector<std::string> SceneLoader::CheckAllData() {
  std::vector<std::string> problems;
  auto check = [&](const std::string& what, const Json& nodes) {
    LoadContext ctx;
    ctx.where = what;
    World::BeginLoad();
    // The roots hang under one holder so that a single destroy removes them all (one by one,
    // each destroy compacts the whole object list). References resolve through ctx.roots.
    GameObject* holder = World::CreateObject("(data check)", nullptr);
    std::vector<GameObject*> roots;
    for (auto& n : nodes) roots.push_back(BuildNode(n, &holder->transform(), ctx));
    ctx.roots = roots;
    ctx.RunFixups();
    // Nothing was woken, so nothing runs on the way out.
    World::DestroyImmediate(holder);
    World::EndLoad({});
    problems.insert(problems.end(), ctx.errors.begin(), ctx.errors.end());
  };
  auto scenes = Paths::AssetDir() / "scenes";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(scenes, ec)) {
    if (e.path().extension() != ".json" || e.path().filename() == "build.json") continue;
    if (!e.is_regular_file(ec)) {
      problems.push_back(e.path().string() + " is not a regular file");
      continue;
    }
    Json scene;
    std::string err;
    if (!ReadJsonFile(e.path(), scene, err)) {
      problems.push_back(err);
      continue;
    }
    check(e.path().filename().string(), scene.is_object() && scene.contains("objects") ? scene["objects"] : Json::array());
  }
  for (auto& path : Templates::ListFiles()) {
    TemplateRef t = Templates::Load(path);
    if (!t) {
      problems.push_back("template " + path + " does not load");
      continue;
    }
    check("template " + path, Json::array({t->node}));
  }
  for (auto& c : dataChecks()) c(problems);
  return problems;
}

}  // namespace engine
