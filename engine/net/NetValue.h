// The typed values the room client carries (remote-call arguments, stream values, room
// properties) and NetProperties, an ordered table of named values.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// One tag per value on the wire; a bool travels in its tag alone.
enum class NetType : std::uint8_t {
  None = 0,
  False = 1,
  True = 2,
  Int32 = 3,
  Float = 4,
  Double = 5,
  String = 6,
  Vector3 = 7,
  Quaternion = 8,
  Player = 9,
};

// "bool" for both bool tags; "invalid" for a tag no writer produces.
const char* NetTypeName(NetType t);

// A property value; monostate is "no value" (setting it removes the key).
using NetValue = std::variant<std::monostate, bool, std::int32_t, float, double, std::string, Vector3, Quaternion>;

NetType NetTypeOf(const NetValue& v);

class NetProperties {
 public:
  using Entry = std::pair<std::string, NetValue>;

  NetProperties() = default;
  NetProperties(std::initializer_list<Entry> entries) {
    for (auto& e : entries) Set(e.first, e.second);
  }

  // A new key goes last, an existing one keeps its place. A no-value entry is kept: in a table
  // of changes it means "remove this key" (see Merge).
  void Set(std::string_view key, NetValue value);
  void Set(std::string_view key, const char* text) { Set(key, NetValue(std::string(text))); }
  void Set(std::string_view key, std::string_view text) { Set(key, NetValue(std::string(text))); }
  void Remove(std::string_view key);
  const NetValue* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // The value when present with exactly that type, else nullptr.
  template <class T>
  const T* Get(std::string_view key) const {
    const NetValue* v = Find(key);
    return v ? std::get_if<T>(v) : nullptr;
  }
  // Applies another table's entries in its order; a no-value entry removes its key.
  void Merge(const NetProperties& changes);
  // Only the listed keys, in this table's order.
  NetProperties Subset(const std::vector<std::string>& keys) const;

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  void clear() { entries_.clear(); }
  bool operator==(const NetProperties& o) const { return entries_ == o.entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
