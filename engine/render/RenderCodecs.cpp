#include "engine/render/RenderCodecs.h"

namespace engine {

bool FieldCodec<MaterialPtr>::Read(const Json& j, MaterialPtr& v, LoadContext& ctx, std::string& err) {
  if (j.is_null()) return v = nullptr, true;
  if (j.is_string()) {
    v = Material::Find(j.get<std::string>());
    if (!v) return err = "no material " + j.get<std::string>(), false;
    return true;
  }
  if (!j.is_object()) return err = "expected a material name or {\"shader\", \"color\", ...}", false;
  MaterialPtr base;
  if (j.contains("base")) {
    if (!j["base"].is_string() || !(base = Material::Find(j["base"].get<std::string>())))
      return err = "no material " + j["base"].dump(), false;
  }
  auto m = base ? std::make_shared<Material>(*base) : std::make_shared<Material>(j.value("shader", std::string("Standard")));
  if (j.contains("shader") && j["shader"].is_string()) m->shader = j["shader"].get<std::string>();
  m->name = j.value("name", base ? base->name : std::string("Material"));
  if (j.contains("color")) {
    Color c;
    if (!FieldCodec<Color>::Read(j["color"], c, ctx, err)) return err = "color: " + err, false;
    m->SetColor(c);
  }
  if (j.contains("mainTexture")) {
    Texture2DPtr t;
    if (!FieldCodec<Texture2DPtr>::Read(j["mainTexture"], t, ctx, err)) return false;
    m->SetMainTexture(t);
  }
  v = m;
  return true;
}

Json FieldCodec<MaterialPtr>::Write(const MaterialPtr& v, SaveContext&) {
  if (!v) return nullptr;
  if (Material::Find(v->name) == v) return v->name;
  Json o = Json::object();
  o["name"] = v->name;
  o["shader"] = v->shader;
  Color c = v->color();
  o["color"] = Json::array({c.r, c.g, c.b, c.a});
  if (auto t = v->mainTexture(); t && Texture2D::Load(t->name) == t) o["mainTexture"] = t->name;
  return o;
}

bool FieldCodec<Texture2DPtr>::Read(const Json& j, Texture2DPtr& v, LoadContext&, std::string& err) {
  if (j.is_null()) return v = nullptr, true;
  if (!j.is_string()) return err = "expected a texture name", false;
  const std::string name = j.get<std::string>();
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
  if (j.is_object() || (j.is_string() && j.get<std::string>().rfind("rt:", 0) == 0)) {
    RenderTexturePtr rt;
    Json name = j.is_string() ? Json(j.get<std::string>().substr(3)) : j;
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
  if (auto* rt = dynamic_cast<RenderTexture*>(v.get()))
    return Json{{"name", rt->name}, {"width", rt->width()}, {"height", rt->height()}};
  return v->name;
}

bool FieldCodec<RenderTexturePtr>::Read(const Json& j, RenderTexturePtr& v, LoadContext&, std::string& err) {
  if (j.is_null()) return v = nullptr, true;
  if (j.is_string()) return v = RenderTexture::Named(j.get<std::string>()), true;
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    return err = "expected a render texture name or {\"name\", \"width\", \"height\"}", false;
  int w = j.value("width", 256), h = j.value("height", 256);
  if (w < 1 || h < 1 || w > 8192 || h > 8192) return err = "render texture size out of range", false;
  v = RenderTexture::Named(j["name"].get<std::string>(), w, h);
  if (v->width() != w || v->height() != h) v->SetSize(w, h);
  return true;
}

Json FieldCodec<RenderTexturePtr>::Write(const RenderTexturePtr& v, SaveContext&) {
  if (!v) return nullptr;
  return Json{{"name", v->name}, {"width", v->width()}, {"height", v->height()}};
}

bool FieldCodec<std::shared_ptr<const Mesh>>::Read(const Json& j, std::shared_ptr<const Mesh>& v, LoadContext&,
                                                   std::string& err) {
  if (j.is_null()) return v = nullptr, true;
  if (!j.is_string()) return err = "expected a primitive name (box, sphere, capsule, cylinder, plane, quad, ramp)", false;
  v = Mesh::Primitive(j.get<std::string>());
  if (!v) return err = "unknown primitive " + j.get<std::string>(), false;
  return true;
}

Json FieldCodec<std::shared_ptr<const Mesh>>::Write(const std::shared_ptr<const Mesh>& v, SaveContext&) {
  if (!v) return nullptr;
  return v->name;
}

}  // namespace engine
