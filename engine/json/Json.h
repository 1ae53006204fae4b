// JSON form of plain records: one field list per record (MF_JSON_RECORD) serves both
// json::Write and json::Read. Mappable: records, bool, integers, enums (as numbers), float,
// double, std::string, std::vector, std::optional (null when empty), std::map<std::string, T>.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/detail/Fields.h"
#include "engine/json/detail/Mapping.h"

// After the struct, at namespace scope (same namespace): MF_JSON_RECORD(GunDescriptor, baseId, rarity)
// lists the fields in declaration order; the JSON members are named and ordered as listed.
#define MF_JSON_RECORD(Type, ...) MF_JSON_FIELDS_FUNCTION(inline, Type, __VA_ARGS__)
// The same, written inside the struct's body (for records nested in a class).
#define MF_JSON_RECORD_FRIEND(Type, ...) MF_JSON_FIELDS_FUNCTION(friend, Type, __VA_ARGS__)

namespace engine::json {

// Compact (no spaces) or indented (four spaces a level) text. Floats print as the shortest
// text that reads back to the same value; NaN and infinities print as 0; invalid UTF-8 in a
// string becomes U+FFFD.
template <class T>
std::string Write(const T& value, bool indented = false) {
  detail::TextWriter writer(indented);
  detail::WriteValue(writer, value);
  return writer.Take();
}

// The value, or empty ("no record") for malformed text, a member of the wrong type, a number
// out of the field's range or a fraction for an integer, or nesting deeper than 256.
// A missing or null member keeps the field's default. Never throws.
template <class T>
std::optional<T> Read(std::string_view text) {
  const auto document = detail::Document::Parse(text);
  if (!document) return std::nullopt;
  const detail::Node root = document->Root();
  if constexpr (!detail::IsOptional<T>::value) {
    if (root.IsAbsentOrNull()) return std::nullopt;
  }
  T value{};
  if (!detail::ReadValue(root, value)) return std::nullopt;
  return value;
}

}  // namespace engine::json
