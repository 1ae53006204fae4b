// A free-form JSON value the engine owns: parsed from text, read with type checks that never
// throw, built in code and written back. Member order is kept as in the text or as set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::json {

class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Float, String, Array, Object };
  using Members = std::vector<std::pair<std::string, Value>>;
  using Elements = std::vector<Value>;

  // Arrays and objects nested deeper than this are refused by Parse.
  static constexpr int kMaxDepth = 256;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool value);
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T value) {
    if constexpr (std::is_signed_v<T>) {
      SetInt(static_cast<std::int64_t>(value));
    } else {
      SetUInt(static_cast<std::uint64_t>(value));
    }
  }
  Value(float value) : Value(static_cast<double>(value)) {}
  Value(double value);
  Value(const char* text) : Value(std::string_view(text)) {}
  Value(std::string_view text);
  Value(std::string text);
  template <class T>
  Value(const std::vector<T>& list) : Value(Array()) {
    for (const T& element : list) Push(Value(element));
  }

  static Value Array(std::initializer_list<Value> elements = {});
  static Value Object(std::initializer_list<std::pair<std::string, Value>> members = {});

  // The value of the text, or empty with the reason (and the byte offset) in `error`: malformed
  // text, a NUL byte, invalid UTF-8 or nesting deeper than kMaxDepth. Comments are not JSON.
  // A repeated member name keeps its first place and its last value. Never throws.
  static std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);

  Kind GetKind() const { return kind; }
  bool IsNull() const { return kind == Kind::Null; }
  bool IsBool() const { return kind == Kind::Bool; }
  bool IsNumber() const { return kind == Kind::Int || kind == Kind::UInt || kind == Kind::Float; }
  // A number written without fraction or exponent.
  bool IsInteger() const { return kind == Kind::Int || kind == Kind::UInt; }
  bool IsString() const { return kind == Kind::String; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsObject() const { return kind == Kind::Object; }

  // The value as that type, or the fallback when it has another type. Numbers convert:
  // AsInt only for integral values in range, AsFloat saturates to an infinity past float range.
  bool AsBool(bool fallback = false) const;
  std::int64_t AsInt(std::int64_t fallback = 0) const;
  double AsDouble(double fallback = 0) const;
  float AsFloat(float fallback = 0) const;
  const std::string& AsString() const;  // "" when not a text
  // Integral and within [min, max] (false otherwise, leaving `out` alone).
  bool ToInt(std::int64_t& out, std::int64_t min, std::int64_t max) const;
  // Integral, not negative and below 2^64.
  bool ToUnsigned(std::uint64_t& out) const;

  // Elements of an array or members of an object; 0 for other values.
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  // Empty lists for other kinds, so a loop over them does nothing.
  const Elements& Items() const;
  const Members& Fields() const;
  // An element, or null when this is not an array or the index is past its end.
  const Value& operator[](std::size_t index) const;
  // A member, or null when this is not an object or has no such member.
  const Value& operator[](std::string_view name) const;
  const Value* Find(std::string_view name) const;
  // Member names of an object, in order.
  std::vector<std::string> Keys() const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  // Sets (or adds at the end) a member; a value that is not an object becomes an empty one first.
  Value& Set(std::string_view name, Value value);
  // Removes a member; false when there was none.
  bool Erase(std::string_view name);
  // A member or element to change in place (copied first when shared); nullptr when absent.
  Value* Modify(std::string_view name);
  Value* Modify(std::size_t index);
  // Appends an element; a value that is not an array becomes an empty one first.
  Value& Push(Value value);

  // Compact, or indented by four spaces a level. Non-finite numbers are written as null and
  // invalid UTF-8 in texts as U+FFFD; a whole float keeps its ".0" so it reads back as one.
  std::string Dump(bool indented = false) const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  struct Container;
  void SetInt(std::int64_t value);
  void SetUInt(std::uint64_t value);
  Container& MutableContainer(Kind as);
  friend class Builder;

  Kind kind = Kind::Null;
  union {
    bool boolean;
    std::int64_t integer;
    std::uint64_t unsignedInteger;
    double number;
  } scalar{};
  // Texts, arrays and objects are shared between copies and copied on the first change, so
  // copying a value is cheap and never walks the tree.
  std::shared_ptr<const std::string> text;
  std::shared_ptr<Container> container;
};

struct Value::Container {
  Elements elements;
  Members members;
};

}  // namespace engine::json

namespace engine {
// The engine's JSON value, as scene field readers and data-file readers see it.
using Json = json::Value;
}  // namespace engine
