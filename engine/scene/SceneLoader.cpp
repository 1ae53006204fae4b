// Building objects from scene data and writing them back, within the bounds data may ask for.
#include "engine/scene/SceneLoader.h"

#include <algorithm>

#include "engine/core/Paths.h"
#include "engine/json/DataFile.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Keys a node may carry. BuildPlainNode reports others as errors, so a new node key has to be
// added here as well as read there.
const char* const kNodeKeys[] = {"name",  "tag",      "layer",     "active",     "position", "rotation",
                                 "scale", "template", "transform", "components", "children", "comment"};

// A text member, or `fallback` when it is missing or not a text (never throws).
std::string TextOf(const Json& j, const char* key, const char* fallback) {
  const Json& member = j[key];
  return member.IsString() ? member.AsString() : std::string(fallback);
}

bool IsNodeKey(const std::string& k) {
  for (const char* n : kNodeKeys)
    if (k == n) return true;
  return false;
}

// Spells out a cycle for the error message: templates {"A", "B"} with again = "A" give "A -> B ->
// A".
std::string Chain(const std::vector<std::string>& templates, const std::string& again) {
  std::string chain;
  for (const std::string& t : templates) chain += t + " -> ";
  return chain + again;
}

// An unknown or unreadable field is reported and the loop goes on, so one load lists all the bad
// fields of a component.
void ReadFields(Component& c, const Json& j, LoadContext& ctx) {
  for (const auto& [key, value] : j.Fields()) {
    // These keys are not fields: "type" has already chosen the component and "comment" is for
    // authors. Without the skip they would be reported as unknown.
    if (key == "type" || key == "enabled" || key == "comment") continue;
    const FieldInfo* f = c.type().FindField(key);
    if (!f) {
      ctx.Error(c.type().name + " on " + c.gameObject().name + " has no field \"" + key + "\"");
      continue;
    }
    std::string err;
    if (!f->read(c, value, ctx, err)) ctx.Error(c.type().name + "." + key + " on " + c.gameObject().name + ": " + err);
  }
}

// Finite and within ±limit: past that, physics and rendering lose all precision or overflow.
bool Bounded(const float* f, std::size_t n, float limit, std::string& err) {
  // The range test is negated so that NaN, which fails both comparisons, is refused along with
  // infinity. A value equal to the limit passes.
  for (std::size_t i = 0; i < n; ++i)
    if (!(f[i] >= -limit && f[i] <= limit))
      return err = "number out of range (at most " + std::to_string(static_cast<long>(limit)) + ")", false;
  return true;
}

bool ReadBounded(const Json& j, Vector3& v, float limit, LoadContext& ctx, std::string& err) {
  if (!FieldCodec<Vector3>::Read(j, v, ctx, err)) return false;
  const float f[3] = {v.x, v.y, v.z};
  return Bounded(f, 3, limit, err);
}

// Position, rotation and scale are handled independently: a missing key leaves the transform's
// current value, and a bad one is reported and leaves it too, because values are read into locals
// and set only after passing their checks.
void ApplyPose(GameObject& g, const Json& node, LoadContext& ctx) {
  Transform& t = g.transform();
  std::string err;
  if (const Json* position = node.Find("position")) {
    Vector3 p;
    if (ReadBounded(*position, p, SceneLoader::kMaxCoordinate, ctx, err)) t.SetLocalPosition(p);
    else ctx.Error(g.name + ".position: " + err);
  }
  if (const Json* rotation = node.Find("rotation")) {
    Quaternion q;
    float f[4] = {0, 0, 0, 0};
    const std::size_t n = rotation->Size();
    if (!FieldCodec<Quaternion>::Read(*rotation, q, ctx, err)) {
      ctx.Error(g.name + ".rotation: " + err);
    } else {
      // The bounds apply to the numbers as written, not to the decoded q. Four zeros are refused
      // because they describe no rotation, while three zeros are valid Euler angles.
      for (std::size_t i = 0; i < n && i < 4; ++i) f[i] = (*rotation)[i].AsFloat();
      if (!Bounded(f, n, SceneLoader::kMaxCoordinate, err)) ctx.Error(g.name + ".rotation: " + err);
      else if (n == 4 && f[0] == 0 && f[1] == 0 && f[2] == 0 && f[3] == 0)
        ctx.Error(g.name + ".rotation: a zero quaternion");
      else t.SetLocalRotation(q);
    }
  }
  if (const Json* scale = node.Find("scale")) {
    Vector3 v;
    // A single number scales all axes alike: 2 becomes (2, 2, 2).
    if (scale->IsNumber()) {
      const float f = scale->AsFloat();
      if (Bounded(&f, 1, SceneLoader::kMaxScale, err)) t.SetLocalScale(Vector3::one * f);
      else ctx.Error(g.name + ".scale: " + err);
    } else if (ReadBounded(*scale, v, SceneLoader::kMaxScale, ctx, err)) {
      t.SetLocalScale(v);
    } else {
      ctx.Error(g.name + ".scale: " + err);
    }
  }
}

// Builds the node's own object, then its children (nothing here looks at templates).
GameObject* BuildPlainNode(const Json& node, Transform* parent, LoadContext& ctx, bool fromTemplate) {
  for (const auto& [key, value] : node.Fields())
    if (!IsNodeKey(key)) ctx.Error("unknown key \"" + key + "\" on object " + TextOf(node, "name", "?"));

  // Paired with EndLoad at the end of this function. The pairs nest, one for each object still
  // being built, so an early return between them would leave a load open.
  World::BeginLoad();
  GameObject* g = World::CreateObject(TextOf(node, "name", "GameObject"), parent);
  // Pushed before any field is read and popped after the children are built, so everything inside
  // this node sees it as the innermost template root.
  if (fromTemplate) ctx.scopes.push_back(g);
  if (const Json& tag = node["tag"]; tag.IsString()) g->tag = tag.AsString();
  if (const Json* l = node.Find("layer")) {
    // -1 stands for every failure: an unknown name, a wrong type or a number outside 0 to 31. A
    // layer of 40 makes ToInt fail, is reported below, and leaves the object on the layer it was
    // created with.
    std::int64_t layer = -1;
    if (l->IsString()) layer = LayerMask::NameToLayer(l->AsString());
    else if (!l->ToInt(layer, 0, 31)) layer = -1;
    if (layer < 0 || layer > 31) ctx.Error("unknown layer " + l->Dump() + " on " + g->name);
    else g->SetLayer(static_cast<int>(layer));
  }
  if (const Json& active = node["active"]; active.IsBool() && !active.AsBool()) g->SetActive(false);
  // The transform type is settled before the pose and the children, which both use g->transform().
  // That is fetched anew after the add rather than held across it.
  if (const Json* tj = node.Find("transform")) {
    std::string type = TextOf(*tj, "type", "Transform");
    if (type != "Transform") {
      const TypeInfo* ti = TypeRegistry::Find(type);
      if (!ti || !ti->add) ctx.Error("unknown transform type " + type);
      else ti->add(*g);
    }
    if (tj->IsObject()) ReadFields(g->transform(), *tj, ctx);
  }
  ApplyPose(*g, node, ctx);
  if (const Json* components = node.Find("components")) {
    if (!components->IsArray()) ctx.Error("\"components\" of " + g->name + " must be a list");
    for (const Json& cj : components->Items()) {
      std::string type = TextOf(cj, "type", "");
      const TypeInfo* ti = TypeRegistry::Find(type);
      if (!ti || !ti->add) {
        ctx.Error("unknown component \"" + type + "\" on " + g->name);
        continue;
      }
      Component* c = ti->add(*g);
      // Only a Behaviour can be switched off; on other components "enabled" has no effect and
      // ReadFields passes over it without an error.
      if (const Json& enabled = cj["enabled"]; enabled.IsBool())
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(enabled.AsBool());
      ReadFields(*c, cj, ctx);
    }
  }
  if (const Json* children = node.Find("children")) {
    if (!children->IsArray()) ctx.Error("\"children\" of " + g->name + " must be a list");
    // Children go back through BuildNode, so each may start from a template and each counts
    // towards the depth and object limits.
    for (const Json& child : children->Items()) SceneLoader::BuildNode(child, &g->transform(), ctx);
  }
  if (fromTemplate) ctx.scopes.pop_back();
  World::EndLoad({});  // the outermost load wakes the whole tree
  return g;
}
}  // namespace

// Resolves the base template first, recursively, then lays this node's keys over it, so the
// nearest definition wins. On a cycle or a template that can't be used, it reports the error and
// returns the node without its "template" key, letting the build continue with what the node
// itself holds.
Json SceneLoader::MergeTemplate(const Json& node, LoadContext& ctx, std::vector<std::string>& used) {
  const Json& path = node["template"];
  Json copy = node;  // shares everything below the top level with `node`
  copy.Erase("template");
  const std::string name = path.AsString();
  // Both lists matter: ctx.templates holds templates whose objects enclose this node, and used
  // holds those already followed in this chain. If A starts from B and B from A, used is {A, B}
  // when A comes up again.
  for (const std::vector<std::string>* around : {&ctx.templates, &used}) {
    if (path.IsString() && std::find(around->begin(), around->end(), name) != around->end()) {
      std::vector<std::string> chain = ctx.templates;
      chain.insert(chain.end(), used.begin(), used.end());
      ctx.Error("template cycle: " + Chain(chain, name));
      return copy;
    }
  }
  TemplateRef t = path.IsString() ? Templates::Load(name) : nullptr;
  if (!t || t->build) {
    ctx.Error("no data template " + path.Dump());
    return copy;
  }
  // Recorded before the recursion, so that the nested call can detect a return to this template.
  used.push_back(name);
  Json merged = t->node.Contains("template") ? MergeTemplate(t->node, ctx, used) : t->node;
  for (const auto& [k, value] : copy.Fields()) {
    if (k == "components" && value.IsArray()) {
      // A component of a type the template has overrides its fields; others are added.
      Json comps = merged["components"].IsArray() ? merged["components"] : Json::Array();
      for (const Json& c : value.Items()) {
        bool applied = false;
        // The search stops at the first component of the same type, so a template with two of one
        // type has only its first overridden. Entries appended earlier in this loop are searched
        // too.
        for (std::size_t i = 0; i < comps.Size() && !applied; ++i) {
          // The two fallbacks differ on purpose: entries that both lack a type would otherwise
          // match and be merged.
          if (TextOf(comps[i], "type", "") != TextOf(c, "type", "-")) continue;
          Json* mc = comps.Modify(i);
          // Fields are set one at a time, so those the node leaves out keep the template's values.
          // Template {"type": "T", "a": 1, "b": 2} with node {"type": "T", "b": 5} gives a = 1, b
          // = 5.
          for (const auto& [field, fieldValue] : c.Fields()) mc->Set(field, fieldValue);
          applied = true;
        }
        if (!applied) comps.Push(c);
      }
      merged.Set("components", std::move(comps));
    } else if (k == "children" && value.IsArray()) {
      // Children are only appended, after the template's own; a child with the same name doesn't
      // override one from the template.
      Json kids = merged["children"].IsArray() ? merged["children"] : Json::Array();
      for (const Json& c : value.Items()) kids.Push(c);
      merged.Set("children", std::move(kids));
    } else {
      // Other keys replace the template's value whole. That includes "transform", whose fields are
      // not merged one by one as a component's are.
      merged.Set(k, value);
    }
  }
  return merged;
}

GameObject* SceneLoader::BuildNode(const Json& source, Transform* parent, LoadContext& ctx) {
  if (!source.IsObject()) {
    ctx.Error("an object node must be a JSON object");
    return World::CreateObject("(invalid)", parent);
  }
  // budgetSpent limits this to one error per load, however many nodes remain. A child is dropped,
  // but a root gets a placeholder so that Load's list holds no null.
  if (ctx.objectBudget == 0) {
    if (!ctx.budgetSpent) ctx.Error("more objects than one load may build, at " + TextOf(source, "name", "?"));
    ctx.budgetSpent = true;
    return parent ? nullptr : World::CreateObject("(too many)", nullptr);
  }
  --ctx.objectBudget;
  // depth counts the objects already open, so 128 nested levels are built and a node on the next
  // one becomes a placeholder without its children.
  if (ctx.depth >= kMaxDepth) {
    ctx.Error("objects nested deeper than " + std::to_string(kMaxDepth) + " levels at " + TextOf(source, "name", "?"));
    return World::CreateObject("(too deep)", parent);
  }
  ++ctx.depth;
  GameObject* g;
  if (source.Contains("template")) {
    std::vector<std::string> used;
    Json merged = MergeTemplate(source, ctx, used);
    // The node's children are built inside its templates: one naming them again is a cycle.
    ctx.templates.insert(ctx.templates.end(), used.begin(), used.end());
    g = BuildPlainNode(merged, parent, ctx, true);
    // Restores the list to its earlier length, so a sibling may use the same templates without
    // being taken for a cycle.
    ctx.templates.resize(ctx.templates.size() - used.size());
  } else {
    g = BuildPlainNode(source, parent, ctx, false);
  }
  --ctx.depth;
  return g;
}

// The order is fixed: build everything, publish the roots, run the fix-ups, then close the load.
// FindByPath searches ctx.roots, so fix-ups need it filled, and objects must not wake before their
// references are set.
std::vector<GameObject*> SceneLoader::Load(const Json& nodes, LoadContext& ctx) {
  World::BeginLoad();
  std::vector<GameObject*> roots;
  if (nodes.IsArray())
    for (const Json& n : nodes.Items()) roots.push_back(BuildNode(n, nullptr, ctx));
  else ctx.Error("\"objects\" must be a list");
  ctx.roots = roots;
  ctx.RunFixups();
  World::EndLoad(roots);
  return roots;
}

// Writes a node in the form BuildNode reads. Values equal to the defaults (tag "Untagged", layer
// 0, active, enabled) are left out, and so are components and children waiting to be destroyed.
Json SceneLoader::SaveNode(const GameObject& g, SaveContext& ctx) {
  Json node = Json::Object();
  node.Set("name", g.name);
  if (g.tag != "Untagged") node.Set("tag", g.tag);
  if (g.layer() != 0) node.Set("layer", g.layer());
  if (!g.activeSelf()) node.Set("active", false);
  const Transform& t = g.transform();
  node.Set("position", FieldCodec<Vector3>::Write(t.localPosition(), ctx));
  node.Set("rotation", FieldCodec<Quaternion>::Write(t.localRotation(), ctx));
  node.Set("scale", FieldCodec<Vector3>::Write(t.localScale(), ctx));
  // A plain Transform is fully described by the pose above; another type also needs its name and
  // fields saved.
  if (t.type().name != "Transform" && !t.type().fields.empty()) {
    Json tj = Json::Object({{"type", t.type().name}});
    for (auto& f : t.type().fields) tj.Set(f.name, f.write(t, ctx));
    node.Set("transform", std::move(tj));
  }
  Json comps = Json::Array();
  for (auto& c : g.components()) {
    // The transform is itself in the component list; writing it here would make a later load add
    // it a second time.
    if (c.get() == &g.transform() || c->destroyPending()) continue;
    Json cj = Json::Object({{"type", c->type().name}});
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) cj.Set("enabled", false);
    for (auto& f : c->type().fields) cj.Set(f.name, f.write(*c, ctx));
    comps.Push(std::move(cj));
  }
  if (!comps.Empty()) node.Set("components", std::move(comps));
  Json kids = Json::Array();
  for (Transform* child : t.children())
    if (!child->destroyPending()) kids.Push(SaveNode(child->gameObject(), ctx));
  if (!kids.Empty()) node.Set("children", std::move(kids));
  return node;
}

namespace {
// A static inside a function is created on first use, so checks can be registered during static
// initialisation of other source files, whatever their order.
std::vector<std::function<void(std::vector<std::string>&)>>& dataChecks() {
  static std::vector<std::function<void(std::vector<std::string>&)>> c;
  return c;
}
std::vector<SceneLoader::BuiltSceneCheck>& builtSceneChecks() {
  static std::vector<SceneLoader::BuiltSceneCheck> c;
  return c;
}
}  // namespace

// The result is constant, which lets a registration serve as the initialiser of a static variable.
bool SceneLoader::AddBuiltSceneCheck(BuiltSceneCheck check) {
  builtSceneChecks().push_back(std::move(check));
  return true;
}

bool SceneLoader::AddDataCheck(std::function<void(std::vector<std::string>&)> check) {
  dataChecks().push_back(std::move(check));
  return true;
}

std::vector<std::string> SceneLoader::CheckAllData() {
  std::vector<std::string> problems;
  auto check = [&](const std::string& what, const Json& nodes, const std::string& templatePath, bool isScene) {
    LoadContext ctx;
    ctx.where = what;
    // A template being checked counts as already open, so a node inside it that names it again is
    // reported as a cycle.
    if (!templatePath.empty()) ctx.templates.push_back(templatePath);
    World::BeginLoad();
    // The roots hang under one holder so that a single destroy removes them all (one by one,
    // each destroy compacts the whole object list). References resolve through ctx.roots.
    GameObject* holder = World::CreateObject("(data check)", nullptr);
    std::vector<GameObject*> roots;
    for (const Json& n : nodes.Items()) roots.push_back(BuildNode(n, &holder->transform(), ctx));
    ctx.roots = roots;
    ctx.RunFixups();
    // These checks append straight to ctx.errors, bypassing Error, so their messages get no prefix
    // and are not logged; they receive the file name to add themselves.
    if (isScene)
      for (auto& c : builtSceneChecks()) c(what, roots, ctx.errors);
    // Nothing was woken, so nothing runs on the way out.
    World::DestroyImmediate(holder);
    // Closed only after the holder is destroyed: ending the load first could wake the objects.
    World::EndLoad({});
    problems.insert(problems.end(), ctx.errors.begin(), ctx.errors.end());
  };
  auto scenes = Paths::AssetDir() / "scenes";
  std::error_code ec;
  // Passing ec makes a folder that can't be opened an empty range instead of an exception.
  for (auto& e : std::filesystem::directory_iterator(scenes, ec)) {
    if (e.path().extension() != ".json" || e.path().filename() == "build.json") continue;
    if (!e.is_regular_file(ec)) {
      problems.push_back(e.path().string() + " is not a regular file");
      continue;
    }
    std::string err;
    const std::optional<Json> scene = json::ReadDataFile(e.path(), err);
    if (!scene) {
      problems.push_back(err);
      continue;
    }
    check(e.path().filename().string(), (*scene)["objects"], "", true);
  }
  for (auto& path : Templates::ListFiles()) {
    TemplateRef t = Templates::Load(path);
    if (!t) {
      problems.push_back("template " + path + " does not load");
      continue;
    }
    // The template's node is wrapped in a list of one so that it takes the same path as a scene's
    // objects.
    check("template " + path, Json::Array({t->node}), path, false);
  }
  for (auto& c : dataChecks()) c(problems);
  return problems;
}

}  // namespace engine
