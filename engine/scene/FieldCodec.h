// How each kind of authored field reads from and writes to scene data. Game code may add its own
// specialisations for its own record types.
#pragma once
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/json/Value.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

// Read fills v from the JSON and returns true, or puts a message in err and returns false; Write
// turns the value back into JSON. Enable lets one specialisation match a whole family of types,
// such as integers or enums, through enable_if_t.
template <class T, class Enable = void>
struct FieldCodec;  // no codec for this type: add a specialisation

namespace detail {
// Accepts an array of exactly n finite numbers. On failure out may be partly filled, which is why
// the callers read into a local array and assign the field only after success.
inline bool ReadFloats(const Json& j, float* out, std::size_t n, std::string& err) {
  if (!j.IsArray() || j.Size() != n) {
    err = "expected an array of " + std::to_string(n) + " numbers";
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].IsNumber()) {
      err = "expected numbers";
      return false;
    }
    out[i] = j[i].AsFloat();
    // Checked after the narrowing to float, since a number such as 1e39 is a valid double but lies
    // beyond the float range.
    if (!std::isfinite(out[i])) {
      err = "number not finite";
      return false;
    }
  }
  return true;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& v, LoadContext&, std::string& err) {
    // The comma operator stores the message first and then yields false as the result; the codecs
    // below use the same form.
    if (!j.IsBool()) return err = "expected true or false", false;
    v = j.AsBool();
    return true;
  }
  static Json Write(const bool& v, SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const Json& j, T& v, LoadContext&, std::string& err) {
    if (!j.IsInteger()) return err = "expected a whole number", false;
    // Integers are read as int64, so the upper limit is the smaller of T's maximum and int64's.
    // For uint8_t it is 255; for uint64_t, whose maximum does not fit, it is 9223372036854775807.
    // Comparing as uint64 lets both sides be represented.
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) >
                                  static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                              ? std::numeric_limits<std::int64_t>::max()
                              : static_cast<std::int64_t>(std::numeric_limits<T>::max());
    std::int64_t x = 0;
    if (!j.ToInt(x, static_cast<std::int64_t>(std::numeric_limits<T>::min()), kMax))
      return err = "number out of range", false;
    v = static_cast<T>(x);
    return true;
  }
  static Json Write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Read(const Json& j, T& v, LoadContext&, std::string& err) {
    if (!j.IsNumber()) return err = "expected a number", false;
    v = std::is_same_v<T, float> ? static_cast<T>(j.AsFloat()) : static_cast<T>(j.AsDouble());
    if (!std::isfinite(v)) return err = "number not finite", false;
    return true;
  }
  static Json Write(const T& v, SaveContext&) { return v; }
};

// Enums are stored as their number. The check is against the range of the underlying type, not the
// list of enumerators, so a number without a named enumerator is read as it is.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool Read(const Json& j, T& v, LoadContext&, std::string& err) {
    using Underlying = std::underlying_type_t<T>;
    std::int64_t x = 0;
    if (!j.IsInteger() || !j.ToInt(x, static_cast<std::int64_t>(std::numeric_limits<Underlying>::min()),
                                   static_cast<std::int64_t>(std::numeric_limits<Underlying>::max())))
      return err = "expected the enumeration's number", false;
    v = static_cast<T>(x);
    return true;
  }
  static Json Write(const T& v, SaveContext&) { return static_cast<long long>(v); }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& v, LoadContext&, std::string& err) {
    if (!j.IsString()) return err = "expected a text", false;
    v = j.AsString();
    return true;
  }
  static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<Vector2> {
  static bool Read(const Json& j, Vector2& v, LoadContext&, std::string& err) {
    float f[2];
    if (!detail::ReadFloats(j, f, 2, err)) return false;
    v = Vector2(f[0], f[1]);
    return true;
  }
  static Json Write(const Vector2& v, SaveContext&) { return Json::Array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
  static bool Read(const Json& j, Vector3& v, LoadContext&, std::string& err) {
    float f[3];
    if (!detail::ReadFloats(j, f, 3, err)) return false;
    v = Vector3(f[0], f[1], f[2]);
    return true;
  }
  static Json Write(const Vector3& v, SaveContext&) { return Json::Array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vector4> {
  static bool Read(const Json& j, Vector4& v, LoadContext&, std::string& err) {
    float f[4];
    if (!detail::ReadFloats(j, f, 4, err)) return false;
    v = Vector4(f[0], f[1], f[2], f[3]);
    return true;
  }
  static Json Write(const Vector4& v, SaveContext&) { return Json::Array({v.x, v.y, v.z, v.w}); }
};

// Authored as Euler degrees [x, y, z] or as a quaternion [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
  static bool Read(const Json& j, Quaternion& v, LoadContext&, std::string& err) {
    float f[4];
    // The length picks the form: four numbers are a quaternion, and anything else must pass as
    // three Euler angles or fail with that message. Write gives four numbers, so a saved rotation
    // does not go through Euler angles when read back.
    if (j.IsArray() && j.Size() == 4) {
      if (!detail::ReadFloats(j, f, 4, err)) return false;
      v = Quaternion(f[0], f[1], f[2], f[3]);
      v = Quaternion::Normalize(v);
      return true;
    }
    if (!detail::ReadFloats(j, f, 3, err)) return false;
    v = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
  static Json Write(const Quaternion& v, SaveContext&) { return Json::Array({v.x, v.y, v.z, v.w}); }
};

// [r, g, b], [r, g, b, a] or "#RRGGBB[AA]".
template <>
struct FieldCodec<Color> {
  static bool Read(const Json& j, Color& v, LoadContext&, std::string& err) {
    if (j.IsString()) {
      auto c = Color::FromHex(j.AsString());
      if (!c) return err = "expected a colour like #RRGGBB", false;
      v = *c;
      return true;
    }
    // Alpha starts at 1, so [1, 0.5, 0] reads as an opaque colour: the three-number form fills
    // f[0] to f[2] and leaves f[3] alone.
    float f[4] = {0, 0, 0, 1};
    if (j.IsArray() && j.Size() == 3) {
      if (!detail::ReadFloats(j, f, 3, err)) return false;
    } else if (!detail::ReadFloats(j, f, 4, err)) {
      return false;
    }
    v = Color(f[0], f[1], f[2], f[3]);
    return true;
  }
  static Json Write(const Color& v, SaveContext&) { return Json::Array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldCodec<Rect> {
  static bool Read(const Json& j, Rect& v, LoadContext&, std::string& err) {
    float f[4];
    if (!detail::ReadFloats(j, f, 4, err)) return false;
    v = Rect(f[0], f[1], f[2], f[3]);
    return true;
  }
  static Json Write(const Rect& v, SaveContext&) { return Json::Array({v.x, v.y, v.width, v.height}); }
};

// A list of keys [time, value, inTangent, outTangent].
template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(const Json& j, AnimationCurve& v, LoadContext&, std::string& err) {
    if (!j.IsArray()) return err = "expected a list of keys", false;
    // Built aside and assigned at the end, so that a bad key leaves v unchanged.
    AnimationCurve c;
    for (const Json& k : j.Items()) {
      // A key may also be just [time, value]: [0.5, 2] leaves both tangents at the 0 set here.
      float f[4] = {0, 0, 0, 0};
      if (k.IsArray() && k.Size() == 2) {
        if (!detail::ReadFloats(k, f, 2, err)) return false;
      } else if (!detail::ReadFloats(k, f, 4, err)) {
        return false;
      }
      c.AddKey(Keyframe{f[0], f[1], f[2], f[3]});
    }
    v = c;
    return true;
  }
  static Json Write(const AnimationCurve& v, SaveContext&) {
    Json a = Json::Array();
    for (auto& k : v.keys()) a.Push(Json::Array({k.time, k.value, k.inTangent, k.outTangent}));
    return a;
  }
};

// A layer mask as a number or as a list of layer names.
template <>
struct FieldCodec<LayerMask> {
  static bool Read(const Json& j, LayerMask& v, LoadContext&, std::string& err) {
    std::int64_t mask = 0;
    if (j.IsInteger()) {
      // The range spans both the signed and the unsigned 32-bit form of a mask, and the cast
      // through uint32 keeps the bits: -1 and 4294967295 both end as the value -1, with all 32
      // bits set. Write gives the signed form.
      if (!j.ToInt(mask, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max()))
        return err = "mask out of range", false;
      v.value = static_cast<int>(static_cast<std::uint32_t>(mask));
      return true;
    }
    if (!j.IsArray()) return err = "expected a mask number or a list of layer names", false;
    v.value = 0;
    for (const Json& n : j.Items()) {
      int l = n.IsString() ? LayerMask::NameToLayer(n.AsString()) : -1;
      if (l < 0 || l > 31) return err = "unknown layer " + n.Dump(), false;
      // 1u keeps the shift unsigned, since layer 31 reaches the sign bit of an int. Layers 0 and 3
      // give 1 | 8 = 9, and a repeated name changes nothing.
      v.value = static_cast<int>(static_cast<std::uint32_t>(v.value) | (1u << l));
    }
    return true;
  }
  static Json Write(const LayerMask& v, SaveContext&) { return v.value; }
};

template <>
struct FieldCodec<TemplateRef> {
  static bool Read(const Json& j, TemplateRef& v, LoadContext&, std::string& err) {
    if (j.IsNull()) return v = nullptr, true;
    if (!j.IsString()) return err = "expected a template path", false;
    v = Templates::Load(j.AsString());
    if (!v) return err = "no template " + j.AsString(), false;
    return true;
  }
  static Json Write(const TemplateRef& v, SaveContext&) { return v ? Json(v->path) : Json(); }
};

// A path inside the same scene or template ("Root/Child"), resolved once the tree exists. A copy
// of a live tree also names objects outside it by their place in the copy's table of them.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& j, Ref<T>& v, LoadContext& ctx, std::string& err) {
    if (j.IsNull()) return v = nullptr, true;
    // The form Write uses for a target outside the tree. Such a target exists already, so it is
    // looked up at once instead of being deferred.
    if (const Json* outside = j.IsObject() && j.Size() == 1 ? j.Find("outside") : nullptr) {
      std::int64_t index = 0;
      // The last valid index is size - 1; for an empty table that is -1, so no index passes.
      if (!outside->ToInt(index, 0, static_cast<std::int64_t>(ctx.outside.size()) - 1))
        return err = "expected an object path", false;
      // An entry that is not a T gives a null reference rather than an error.
      v = Ref<T>(dynamic_cast<T*>(ctx.outside[static_cast<std::size_t>(index)].get()));
      return true;
    }
    if (!j.IsString()) return err = "expected an object path", false;
    std::string path = j.AsString();
    // The innermost scope is taken now, by value, because ctx.scopes may have changed by the time
    // the deferred lookup runs.
    Ref<GameObject> scope = ctx.scopes.empty() ? nullptr : ctx.scopes.back();
    // The lookup runs after Read has returned true, so its failures go to ctx.Error instead of
    // err. v is captured by reference, so the field must stay at its address until then.
    ctx.Defer([&v, &ctx, path, scope] {
      GameObject* g = ctx.FindByPath(path, scope.get());
      if (!g) return ctx.Error("no object at " + path);
      if constexpr (std::is_same_v<T, GameObject>) {
        v = g;
      } else {
        T* c = g->GetComponent<T>();
        if (!c) return ctx.Error("object " + path + " has no such component");
        v = c;
      }
    });
    return true;
  }
  static Json Write(const Ref<T>& v, SaveContext& ctx) {
    T* o = v.get();
    if (!o) return nullptr;
    const GameObject* g;
    // A path names only a GameObject, so a component reference is saved as its owner's path, and
    // Read finds the component again as the first T on that owner.
    if constexpr (std::is_same_v<T, GameObject>) g = o;
    else g = &o->gameObject();
    std::string path = ctx.PathOf(*g);
    // An empty path means the object cannot be named within the tree, so it goes into the outside
    // table. The first such object is appended at index 0, hence the size - 1 below.
    if (!path.empty()) return path;
    ctx.outside.emplace_back(static_cast<Object*>(o));
    return Json::Object({{"outside", ctx.outside.size() - 1}});
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& v, LoadContext& ctx, std::string& err) {
    if (!j.IsArray()) return err = "expected a list", false;
    // Without the clear, resize would keep earlier elements along with their old values.
    v.clear();
    v.resize(j.Size());  // sized first: deferred reference fix-ups point into the elements
    // Each level puts its index in front of the message, so a nested list reports something like
    // [2] [0] expected a number.
    for (std::size_t i = 0; i < j.Size(); ++i)
      if (!FieldCodec<T>::Read(j[i], v[i], ctx, err)) return err = "[" + std::to_string(i) + "] " + err, false;
    return true;
  }
  static Json Write(const std::vector<T>& v, SaveContext& ctx) {
    Json a = Json::Array();
    for (auto& x : v) a.Push(FieldCodec<T>::Write(x, ctx));
    return a;
  }
};

}  // namespace engine
