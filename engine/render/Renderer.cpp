/*
 * Keeps a registry of live renderers and manages the material list of each. Slot 0 is either
 * shared or this renderer's own, as instanced_ tells, and material() copies it when a caller first
 * needs its own. Describe connects the scene fields to the setters, so loading keeps that flag
 * right. An authored colour waits until Awake, which applies it through material() and so leaves
 * the shared material unchanged.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

namespace {
// The handles do not own their renderers; one tests false after its renderer is destroyed.
std::vector<Ref<Renderer>>& Registry() {
  static std::vector<Ref<Renderer>> r;
  return r;
}
}  // namespace

// The purge runs at sizes 64, 128, 192 and so on, so most additions do not walk the list.
Renderer::Renderer() {
  auto& r = Registry();
  // Drop handles of destroyed renderers now and then, so the list stays as long as the live set.
  if (r.size() >= 64 && r.size() % 64 == 0)
    r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Renderer>& x) { return !x; }), r.end());
  r.emplace_back(this);
}

// Returns a separate list, so creating a renderer during a walk does not disturb it. The raw
// pointers do not tell when a renderer is destroyed.
std::vector<Renderer*> Renderer::All() {
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Renderer>& x) { return !x; }), r.end());
  std::vector<Renderer*> out;
  out.reserve(r.size());
  for (auto& x : r) out.push_back(x.get());
  return out;
}

// An empty slot gets a copy of the default material, even when instanced_ is already set, as after
// SetMaterial(nullptr).
MaterialPtr Renderer::material() {
  if (materials_.empty()) materials_.push_back(nullptr);
  if (!instanced_ || !materials_[0]) {
    const Material& base = materials_[0] ? *materials_[0] : *Material::Default();
    auto copy = std::make_shared<Material>(base);
    copy->name = base.name + " (Instance)";
    materials_[0] = copy;
    instanced_ = true;
  }
  return materials_[0];
}

void Renderer::SetMaterial(MaterialPtr m) {
  if (materials_.empty()) materials_.push_back(nullptr);
  materials_[0] = std::move(m);
  instanced_ = true;
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (materials_.empty()) materials_.push_back(nullptr);
  materials_[0] = std::move(m);
  // The next material() call will copy this one instead of changing it for everyone who shares it.
  instanced_ = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> m) {
  materials_ = std::move(m);
  instanced_ = false;
}

std::vector<MaterialPtr> Renderer::materials() {
  if (!materials_.empty()) material();
  for (std::size_t i = 1; i < materials_.size(); ++i) {
    const Material& base = materials_[i] ? *materials_[i] : *Material::Default();
    // instanced_ covers slot 0 only. In later slots the name suffix marks a copy, so a second call
    // does not copy it again.
    if (materials_[i] && materials_[i]->name.find(" (Instance)") != std::string::npos) continue;
    auto copy = std::make_shared<Material>(base);
    copy->name = base.name + " (Instance)";
    materials_[i] = copy;
  }
  return materials_;
}

// A box of no size at the renderer's position, for types that do not override it.
Bounds Renderer::bounds() const { return Bounds(transform().position(), Vector3::zero); }

void Renderer::Collect(const Camera&, std::vector<DrawItem>&) {}

// The pointer is not owning: it holds only while the material stays in its slot.
const Material* Renderer::drawMaterial() const {
  if (!materials_.empty() && materials_[0]) return materials_[0].get();
  return Material::Default().get();
}

// Clearing the flag first makes the colour apply once; a later Awake would leave the material as
// it is.
void Renderer::Awake() {
  if (hasAuthoredColor_) {
    hasAuthoredColor_ = false;
    material()->SetColor(authoredColor_);
  }
}

void Renderer::Describe(TypeBuilder& t) {
  t.Field("castShadows", &Renderer::castShadows)
      .Field("receiveShadows", &Renderer::receiveShadows)
      .Field("sortingOrder", &Renderer::sortingOrder);
  // Built by hand because the value must go through SetSharedMaterial, which also resets
  // instanced_.
  FieldInfo mat;
  mat.name = "material";
  mat.read = [](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
    MaterialPtr m;
    if (!FieldCodec<MaterialPtr>::Read(j, m, ctx, err)) return false;
    static_cast<Renderer&>(c).SetSharedMaterial(m);
    return true;
  };
  mat.write = [](const Component& c, SaveContext& ctx) {
    return FieldCodec<MaterialPtr>::Write(static_cast<const Renderer&>(c).sharedMaterial(), ctx);
  };
  t.info().fields.push_back(std::move(mat));
  FieldInfo mats;
  mats.name = "materials";
  mats.read = [](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
    std::vector<MaterialPtr> m;
    if (!FieldCodec<std::vector<MaterialPtr>>::Read(j, m, ctx, err)) return false;
    static_cast<Renderer&>(c).SetSharedMaterials(std::move(m));
    return true;
  };
  mats.write = [](const Component& c, SaveContext& ctx) {
    return FieldCodec<std::vector<MaterialPtr>>::Write(static_cast<const Renderer&>(c).sharedMaterials(), ctx);
  };
  t.info().fields.push_back(std::move(mats));
  FieldInfo color;
  color.name = "color";
  color.read = [](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
    if (j.IsNull()) return true;
    auto& r = static_cast<Renderer&>(c);
    if (!FieldCodec<Color>::Read(j, r.authoredColor_, ctx, err)) return false;
    // Only stored here: a "material" field read after "color" would replace a copy coloured at
    // once.
    r.hasAuthoredColor_ = true;
    return true;
  };
  // A colour still waiting for Awake is written first, then that of the renderer's own material. A
  // shared material's colour is not this renderer's, so null is written.
  color.write = [](const Component& c, SaveContext& ctx) -> Json {
    auto& r = static_cast<const Renderer&>(c);
    if (r.hasAuthoredColor_) return FieldCodec<Color>::Write(r.authoredColor_, ctx);
    if (r.instanced_ && r.sharedMaterial()) return FieldCodec<Color>::Write(r.sharedMaterial()->color(), ctx);
    return nullptr;
  };
  t.info().fields.push_back(std::move(color));
}

}  // namespace engine
