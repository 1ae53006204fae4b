// How each mappable C++ type is written to and read from JSON: the templates behind
// json::Write and json::Read. Records reach their field list through MfJsonFields (ADL).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/json/detail/Document.h"
#include "engine/json/detail/TextWriter.h"

namespace engine::json::detail {

// These traits match the plain types only, which suffices because WriteValue and ReadValue deduce
// T without const. A map counts only when its key is std::string, since a JSON member name is
// text.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

struct FieldProbe {
  template <class F>
  void operator()(const char*, F&) {}
};

// Holds when a call to MfJsonFields with a do-nothing visitor compiles, so a type joins the
// mapping by having a field list, without a base class.
template <class T>
concept Record = requires(FieldProbe& probe, T& record) {
  MfJsonFields(probe, record);
};

// Depends on T so that the static_assert fires only when an unmapped type instantiates that
// branch, not when the template is parsed.
template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
void WriteValue(TextWriter& writer, const T& value);
template <class T>
bool ReadValue(Node node, T& out);

struct FieldWriter {
  TextWriter& writer;
  template <class F>
  void operator()(const char* name, const F& field) {
    writer.Key(name);
    WriteValue(writer, field);
  }
};

// The first field that fails clears ok and the fields after it are skipped, but those already read
// keep their new values.
struct FieldReader {
  Node object;
  bool ok = true;
  template <class F>
  void operator()(const char* name, F& field) {
    if (ok) ok = ReadValue(object.Member(name), field);
  }
};

template <class T>
void WriteValue(TextWriter& writer, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    writer.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    WriteValue(writer, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    writer.Int(value);
  } else if constexpr (std::is_integral_v<T>) {
    writer.UInt(value);
  } else if constexpr (std::is_same_v<T, float>) {
    // Floats keep their own path: 0.1f is written as 0.1, while widened to double it would become
    // 0.10000000149011612.
    writer.Float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    writer.Double(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    writer.String(value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      WriteValue(writer, *value);
    } else {
      writer.Null();
    }
  } else if constexpr (IsVector<T>::value) {
    writer.BeginArray();
    // Iterating a vector<bool> may yield proxy objects; the cast hands WriteValue a real bool, so
    // T is deduced as a mapped type.
    for (const auto& element : value) WriteValue(writer, static_cast<const typename T::value_type&>(element));
    writer.EndArray();
  } else if constexpr (IsStringMap<T>::value) {
    writer.BeginObject();
    for (const auto& [name, element] : value) {
      writer.Key(name);
      WriteValue(writer, element);
    }
    writer.EndObject();
  } else if constexpr (Record<T>) {
    writer.BeginObject();
    FieldWriter fields{writer};
    MfJsonFields(fields, value);
    writer.EndObject();
  } else {
    static_assert(kAlwaysFalse<T>, "no JSON mapping for this type: add MF_JSON_RECORD for it");
  }
}

template <class I>
bool ReadInteger(Node node, I& out) {
  if constexpr (std::is_signed_v<I>) {
    std::int64_t value = 0;
    if (!node.ToInt64(value)) return false;
    // The 64-bit value is narrowed only after this check: for std::int8_t, 200 is refused instead
    // of wrapping to -56, and out stays as it was.
    if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max()) return false;
    out = static_cast<I>(value);
  } else {
    std::uint64_t value = 0;
    if (!node.ToUInt64(value) || value > std::numeric_limits<I>::max()) return false;
    out = static_cast<I>(value);
  }
  return true;
}

// Null or absent leaves `out` as it was (its default); an optional becomes empty.
template <class T>
bool ReadValue(Node node, T& out) {
  if constexpr (IsOptional<T>::value) {
    if (node.IsAbsentOrNull()) {
      out.reset();
      return true;
    }
    // Reading goes into a fresh value, so a record inside the optional starts from its defaults
    // rather than from what out held, and a failure leaves out untouched.
    typename T::value_type value{};
    if (!ReadValue(node, value)) return false;
    out = std::move(value);
    return true;
  } else {
    if (node.IsAbsentOrNull()) return true;
    if constexpr (std::is_same_v<T, bool>) {
      return node.ToBool(out);
    } else if constexpr (std::is_enum_v<T>) {
      std::underlying_type_t<T> raw{};
      if (!ReadInteger(node, raw)) return false;
      out = static_cast<T>(raw);
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      return ReadInteger(node, out);
    } else if constexpr (std::is_same_v<T, float>) {
      return node.ToFloat(out);
    } else if constexpr (std::is_same_v<T, double>) {
      return node.ToDouble(out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return node.ToString(out);
    } else if constexpr (IsVector<T>::value) {
      if (node.Kind() != NodeKind::Array) return false;
      T elements(node.Size());
      for (std::size_t i = 0; i < elements.size(); ++i) {
        // A local element is filled first because vector<bool> has no bool& to bind to. A null
        // element keeps its initial value, so [1, null, 3] read as ints gives 1, 0, 3.
        typename T::value_type element{};
        if (!ReadValue(node.At(i), element)) return false;
        elements[i] = std::move(element);
      }
      out = std::move(elements);
      return true;
    } else if constexpr (IsStringMap<T>::value) {
      if (node.Kind() != NodeKind::Object) return false;
      T members;
      // The lambda captures nothing so that it converts to the function pointer ForEachMember
      // takes; the map travels through context instead.
      const auto visit = [](void* context, std::string_view name, Node member) {
        typename T::mapped_type element{};
        if (!ReadValue(member, element)) return false;
        static_cast<T*>(context)->insert_or_assign(std::string(name), std::move(element));
        return true;
      };
      if (!node.ForEachMember(visit, &members)) return false;
      // The map is replaced, not merged: names that out held before and the object lacks are gone.
      out = std::move(members);
      return true;
    } else if constexpr (Record<T>) {
      if (node.Kind() != NodeKind::Object) return false;
      // Unlike lists and maps, a record is read in place: members the object lacks keep their
      // current values, and members without a matching field are never looked up.
      FieldReader fields{node};
      MfJsonFields(fields, out);
      return fields.ok;
    } else {
      static_assert(kAlwaysFalse<T>, "no JSON mapping for this type: add MF_JSON_RECORD for it");
    }
  }
}

}  // namespace engine::json::detail
