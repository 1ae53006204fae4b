// How render assets read from scene data: a material by name or inline
// ({"shader", "color", "mainTexture"}), a texture by name (data/textures/<name>.png), a render
// texture by name (shared) or as {"name", "width", "height"}, a mesh by primitive name.
#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<MaterialPtr> {
  static bool Read(const Json& j, MaterialPtr& v, LoadContext& ctx, std::string& err);
  static Json Write(const MaterialPtr& v, SaveContext& ctx);
};

template <>
struct FieldCodec<Texture2DPtr> {
  static bool Read(const Json& j, Texture2DPtr& v, LoadContext& ctx, std::string& err);
  static Json Write(const Texture2DPtr& v, SaveContext& ctx);
};

template <>
struct FieldCodec<TexturePtr> {
  static bool Read(const Json& j, TexturePtr& v, LoadContext& ctx, std::string& err);
  static Json Write(const TexturePtr& v, SaveContext& ctx);
};

template <>
struct FieldCodec<RenderTexturePtr> {
  static bool Read(const Json& j, RenderTexturePtr& v, LoadContext& ctx, std::string& err);
  static Json Write(const RenderTexturePtr& v, SaveContext& ctx);
};

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
  static bool Read(const Json& j, std::shared_ptr<const Mesh>& v, LoadContext& ctx, std::string& err);
  static Json Write(const std::shared_ptr<const Mesh>& v, SaveContext& ctx);
};

}  // namespace engine
