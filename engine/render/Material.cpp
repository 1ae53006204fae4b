/*
 * Stores a material's named properties and keeps a library of shared materials by name. Setters go
 * through Slot, which finds or adds the property and raises the version; getters go through
 * FindProperty, which adds nothing and lets them fall back to defaults. The library is built on
 * first use from the built-in materials and then materials.json, and Find hands out the shared
 * object itself, so a change to it shows wherever it is used.
 */
#include "engine/render/Material.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/FieldCodec.h"
#include "engine/json/DataFile.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

namespace {
// Starts at 1 and counts up, so no material gets 0 or an id used before.
std::uint64_t NextMaterialId() {
  static std::uint64_t next = 1;
  return next++;
}

using Library = std::map<std::string, std::shared_ptr<Material>, std::less<>>;

// A lone number fills x, and missing components are 0: [3, 4] gives (3, 4, 0, 0). On failure `out`
// is left as it was.
bool ReadVector(const Json& j, Vector4& out) {
  if (j.IsNumber()) {
    out = Vector4(j.AsFloat(), 0, 0, 0);
    return true;
  }
  if (!j.IsArray() || j.Size() < 2 || j.Size() > 4) return false;
  float f[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < j.Size(); ++i) {
    if (!j[i].IsNumber()) return false;
    f[i] = j[i].AsFloat();
  }
  out = Vector4(f[0], f[1], f[2], f[3]);
  return true;
}

// One entry of data/materials.json; bad members are reported and skipped.
std::shared_ptr<Material> ReadMaterial(const std::string& name, const Json& j) {
  auto m = std::make_shared<Material>(j["shader"].IsString() ? j["shader"].AsString() : std::string("Standard"));
  m->name = name;
  LoadContext ctx;
  std::string err;
  if (j.Contains("color")) {
    Color c;
    if (FieldCodec<Color>::Read(j["color"], c, ctx, err)) m->SetColor(c);
    else Debug::LogWarning("material " + name + ".color: " + err);
  }
  if (j.Contains("mainTexture") && j["mainTexture"].IsString()) {
    if (auto t = Texture2D::Load(j["mainTexture"].AsString())) m->SetMainTexture(t);
    else Debug::LogWarning("material " + name + ": no texture " + j["mainTexture"].AsString());
  }
  // The form of the value decides, not the group it stands in: a plain number under "vectors" is
  // still set as a float.
  for (const char* key : {"floats", "vectors"}) {
    if (!j.Contains(key) || !j[key].IsObject()) continue;
    for (const auto& it : j[key].Fields()) {
      Vector4 v;
      if (!ReadVector(it.second, v)) {
        Debug::LogWarning("material " + name + "." + it.first + ": expected a number or 2 to 4 numbers");
        continue;
      }
      if (it.second.IsNumber()) m->SetFloat(it.first, v.x);
      else m->SetVector(it.first, v);
    }
  }
  if (j.Contains("renderQueue") && j["renderQueue"].IsInteger()) m->renderQueue = j["renderQueue"].AsInt();
  return m;
}

// Nothing that runs while the library is being built may call Find or Register, since they would
// re-enter this static's initialization.
Library& Lib() {
  static Library lib = [] {
    Library l;
    for (const char* builtin : {"Default", "Unlit", "UI/Default"}) {
      // "Default" is the one name that differs from its shader; the other two serve as both.
      auto m = std::make_shared<Material>(std::string(builtin) == "Default" ? "Standard" : builtin);
      m->name = builtin;
      l[builtin] = m;
    }
    std::string err;
    auto file = Paths::AssetDir() / "materials.json";
    // With an error code, exists reports trouble as false instead of throwing, and a missing file
    // quietly leaves the built-in materials.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      const std::optional<Json> doc = json::ReadDataFile(file, err);
      if (!doc || !doc->IsObject()) {
        Debug::LogWarning("materials.json: " + (err.empty() ? std::string("expected an object") : err));
      } else {
        // An entry named like a built-in material replaces it; entries that aren't objects are
        // skipped.
        for (const auto& it : doc->Fields())
          if (it.second.IsObject()) l[it.first] = ReadMaterial(it.first, it.second);
      }
    }
    return l;
  }();
  return lib;
}
}  // namespace

Material::Material(std::string shaderName) : shader(std::move(shaderName)), id_(NextMaterialId()) {}

// A copy takes the properties but gets its own id, so the two are told apart from then on.
Material::Material(const Material& o)
    : name(o.name), shader(o.shader), renderQueue(o.renderQueue), props_(o.props_), id_(NextMaterialId()) {}

// Raises the version even if the caller writes the same value again. The reference holds only
// until the next new property, as push_back can move the list.
Material::Property& Material::Slot(std::string_view n) {
  ++version_;
  for (auto& p : props_)
    if (p.name == n) return p;
  props_.push_back(Property{std::string(n)});
  return props_.back();
}

const Material::Property* Material::FindProperty(std::string_view n) const {
  for (auto& p : props_)
    if (p.name == n) return &p;
  return nullptr;
}

void Material::SetFloat(std::string_view n, float v) {
  Property& p = Slot(n);
  p.value = Vector4(v, 0, 0, 0);
  p.isSet = true;
}
void Material::SetInt(std::string_view n, int v) { SetFloat(n, static_cast<float>(v)); }
void Material::SetVector(std::string_view n, const Vector4& v) {
  Property& p = Slot(n);
  p.value = v;
  p.isSet = true;
}
void Material::SetColor(std::string_view n, const Color& c) { SetVector(n, Vector4(c.r, c.g, c.b, c.a)); }
// The texture setters leave isSet alone, so giving a property a texture doesn't make its number
// count as set.
void Material::SetTexture(std::string_view n, TexturePtr t) { Slot(n).texture = std::move(t); }
void Material::SetTextureOffset(std::string_view n, const Vector2& v) { Slot(n).offset = v; }
void Material::SetTextureScale(std::string_view n, const Vector2& v) { Slot(n).scale = v; }

float Material::GetFloat(std::string_view n) const {
  const Property* p = FindProperty(n);
  return p && p->isSet ? p->value.x : 0.0f;
}
// Integers are stored as floats, exact up to 16777216; 16777217 reads back as 16777216.
int Material::GetInt(std::string_view n) const { return static_cast<int>(GetFloat(n)); }
Vector4 Material::GetVector(std::string_view n) const {
  const Property* p = FindProperty(n);
  if (p && p->isSet) return p->value;
  // An unset tint reads as white, so multiplying by it changes nothing; other unset vectors read
  // as the default Vector4.
  if (n == "_Color") return Vector4(1, 1, 1, 1);
  return Vector4();
}
Color Material::GetColor(std::string_view n) const { return Color(GetVector(n)); }
TexturePtr Material::GetTexture(std::string_view n) const {
  const Property* p = FindProperty(n);
  return p ? p->texture : nullptr;
}
Vector2 Material::GetTextureOffset(std::string_view n) const {
  const Property* p = FindProperty(n);
  return p ? p->offset : Vector2();
}
Vector2 Material::GetTextureScale(std::string_view n) const {
  const Property* p = FindProperty(n);
  return p ? p->scale : Vector2(1, 1);
}
bool Material::HasProperty(std::string_view n) const {
  return n == "_Color" || n == "_MainTex" || FindProperty(n) != nullptr;
}

// Replaces the whole property list rather than merging, while name, shader, render queue and id
// stay.
void Material::CopyPropertiesFrom(const Material& other) {
  props_ = other.props_;
  ++version_;
}

std::shared_ptr<Material> Material::Find(std::string_view n) {
  auto& lib = Lib();
  auto it = lib.find(n);
  return it == lib.end() ? nullptr : it->second;
}

void Material::Register(std::shared_ptr<Material> m) {
  if (!m) return;
  // An existing material of that name is replaced in the library, but holders of the old pointer
  // keep it.
  Lib()[m->name] = std::move(m);
}

const std::shared_ptr<Material>& Material::Default() {
  // Looked up once: a "Default" from materials.json is found, but one registered after the first
  // call changes only Find.
  static const std::shared_ptr<Material> d = Find("Default");
  return d;
}

}  // namespace engine
