/*
 * Converts references to render assets between scene JSON and shared pointers. A Read that fails
 * returns false with the reason in err, while JSON null succeeds and gives a null pointer. The
 * material codec reads its parts through the colour and 2D texture codecs, and the general texture
 * codec hands the value to either the render texture or the 2D texture codec. Write emits a name
 * or a small object that the matching Read can look up again.
 */
#include "engine/render/RenderCodecs.h"

namespace engine {

bool FieldCodec<MaterialPtr>::Read(const Json& j, MaterialPtr& v, LoadContext& ctx, std::string& err) {
  if (j.IsNull()) return v = nullptr, true;
  if (j.IsString()) {
    v = Material::Find(j.AsString());
    if (!v) return err = "no material " + j.AsString(), false;
    return true;
  }
  if (!j.IsObject()) return err = "expected a material name or {\"shader\", \"color\", ...}", false;
  MaterialPtr base;
  if (j.Contains("base")) {
    if (!j["base"].IsString() || !(base = Material::Find(j["base"].AsString())))
      return err = "no material " + j["base"].Dump(), false;
  }
  // The base is copied, so the overrides below never reach the registered material. Each inline
  // object makes a new material, even when two of them hold the same JSON.
  auto m = base ? std::make_shared<Material>(*base)
                : std::make_shared<Material>(j["shader"].IsString() ? j["shader"].AsString() : std::string("Standard"));
  if (j.Contains("shader") && j["shader"].IsString()) m->shader = j["shader"].AsString();
  // An unnamed variant keeps its base's name. Write still tells the two apart, because it compares
  // pointers and not names.
  m->name = j["name"].IsString() ? j["name"].AsString() : base ? base->name : std::string("Material");
  if (j.Contains("color")) {
    Color c;
    if (!FieldCodec<Color>::Read(j["color"], c, ctx, err)) return err = "color: " + err, false;
    m->SetColor(c);
  }
  if (j.Contains("mainTexture")) {
    Texture2DPtr t;
    if (!FieldCodec<Texture2DPtr>::Read(j["mainTexture"], t, ctx, err)) return false;
    m->SetMainTexture(t);
  }
  v = m;
  return true;
}

Json FieldCodec<MaterialPtr>::Write(const MaterialPtr& v, SaveContext&) {
  if (!v) return nullptr;
  // A bare name is enough only if looking it up gives this very object; a copy or variant is
  // written inline.
  if (Material::Find(v->name) == v) return v->name;
  Json o = Json::Object();
  o.Set("name", v->name);
  o.Set("shader", v->shader);
  Color c = v->color();
  o.Set("color", Json::Array({c.r, c.g, c.b, c.a}));
  // A texture that its name does not load back is left out of the object.
  if (auto t = v->mainTexture(); t && Texture2D::Load(t->name) == t) o.Set("mainTexture", t->name);
  return o;
}

bool FieldCodec<Texture2DPtr>::Read(const Json& j, Texture2DPtr& v, LoadContext&, std::string& err) {
  if (j.IsNull()) return v = nullptr, true;
  if (!j.IsString()) return err = "expected a texture name", false;
  const std::string name = j.AsString();
  if (name == "white") return v = Texture2D::whiteTexture(), true;
  v = Texture2D::Load(name);
  if (!v) return err = "no texture textures/" + name + ".png", false;
  return true;
}

Json FieldCodec<Texture2DPtr>::Write(const Texture2DPtr& v, SaveContext&) {
  if (!v) return nullptr;
  return v->name;
}

bool FieldCodec<TexturePtr>::Read(const Json& j, TexturePtr& v, LoadContext& ctx, std::string& err) {
  // "rt:map" asks for the render texture "map", and an object is taken as one too. Null falls
  // through to the 2D codec, which accepts it.
  if (j.IsObject() || (j.IsString() && j.AsString().rfind("rt:", 0) == 0)) {
    RenderTexturePtr rt;
    Json name = j.IsString() ? Json(j.AsString().substr(3)) : j;
    if (!FieldCodec<RenderTexturePtr>::Read(name, rt, ctx, err)) return false;
    v = rt;
    return true;
  }
  Texture2DPtr t;
  if (!FieldCodec<Texture2DPtr>::Read(j, t, ctx, err)) return false;
  v = t;
  return true;
}

Json FieldCodec<TexturePtr>::Write(const TexturePtr& v, SaveContext&) {
  if (!v) return nullptr;
  // Written as an object so that Read takes the render texture branch; a plain name would be
  // looked up as a 2D texture.
  if (auto* rt = dynamic_cast<RenderTexture*>(v.get()))
    return Json::Object({{"name", rt->name}, {"width", rt->width()}, {"height", rt->height()}});
  return v->name;
}

bool FieldCodec<RenderTexturePtr>::Read(const Json& j, RenderTexturePtr& v, LoadContext&, std::string& err) {
  if (j.IsNull()) return v = nullptr, true;
  // A bare name takes an existing texture at its current size, or makes a new one at the default
  // 256 x 256.
  if (j.IsString()) return v = RenderTexture::Named(j.AsString()), true;
  if (!j.IsObject() || !j.Contains("name") || !j["name"].IsString())
    return err = "expected a render texture name or {\"name\", \"width\", \"height\"}", false;
  // In the object form a missing side counts as 256, so {"name": "a", "width": 512} means 512 x
  // 256.
  std::int64_t w = 256, h = 256;
  if ((j.Contains("width") && !j["width"].ToInt(w, 1, 8192)) ||
      (j.Contains("height") && !j["height"].ToInt(h, 1, 8192)))
    return err = "render texture size out of range", false;
  v = RenderTexture::Named(j["name"].AsString(), static_cast<int>(w), static_cast<int>(h));
  // Named ignores the size when the texture already exists, so it is applied here, and everyone
  // sharing the texture sees the change.
  if (v->width() != w || v->height() != h) v->SetSize(static_cast<int>(w), static_cast<int>(h));
  return true;
}

Json FieldCodec<RenderTexturePtr>::Write(const RenderTexturePtr& v, SaveContext&) {
  if (!v) return nullptr;
  return Json::Object({{"name", v->name}, {"width", v->width()}, {"height", v->height()}});
}

bool FieldCodec<std::shared_ptr<const Mesh>>::Read(const Json& j, std::shared_ptr<const Mesh>& v, LoadContext&,
                                                   std::string& err) {
  if (j.IsNull()) return v = nullptr, true;
  if (!j.IsString())
    return err = "expected a primitive name (box, sphere, capsule, cylinder, plane, quad, ramp)", false;
  // Names are resolved among the primitives alone, which is why Write needs nothing but the name.
  v = Mesh::Primitive(j.AsString());
  if (!v) return err = "unknown primitive " + j.AsString(), false;
  return true;
}

Json FieldCodec<std::shared_ptr<const Mesh>>::Write(const std::shared_ptr<const Mesh>& v, SaveContext&) {
  if (!v) return nullptr;
  return v->name;
}

}  // namespace engine
