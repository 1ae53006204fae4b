// Names of wire types and the ordered property table.
#include "engine/net/NetValue.h"

#include <algorithm>

namespace engine {

const char* NetTypeName(NetType t) {
  switch (t) {
    case NetType::None: return "nothing";
    case NetType::False:
    case NetType::True: return "bool";
    case NetType::Int32: return "int32";
    case NetType::Float: return "float";
    case NetType::Double: return "double";
    case NetType::String: return "string";
    case NetType::Vector3: return "Vector3";
    case NetType::Quaternion: return "Quaternion";
    case NetType::Player: return "player";
  }
  // A 4-bit tag can also hold 10 to 15, which no enumerator names; those drop out of the switch to
  // here.
  return "invalid";
}

NetType NetTypeOf(const NetValue& v) {
  // The cases follow the order of alternatives in NetValue, so both must change together. Bool
  // uses two tags, so later ones sit one above their index: a string is index 5, tag 6. Index 0,
  // no value, takes the default.
  switch (v.index()) {
    case 1: return std::get<bool>(v) ? NetType::True : NetType::False;
    case 2: return NetType::Int32;
    case 3: return NetType::Float;
    case 4: return NetType::Double;
    case 5: return NetType::String;
    case 6: return NetType::Vector3;
    case 7: return NetType::Quaternion;
    default: return NetType::None;
  }
}

void NetProperties::Set(std::string_view key, NetValue value) {
  // This search keeps keys unique, which Find and Subset rely on.
  for (auto& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(std::string(key), std::move(value));
}

void NetProperties::Remove(std::string_view key) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; }),
                 entries_.end());
}

// The pointer leads into the table's own storage and may dangle after the next Set, Remove or
// Merge.
const NetValue* NetProperties::Find(std::string_view key) const {
  for (auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

void NetProperties::Merge(const NetProperties& changes) {
  // Merging {a: none, c: 3} into {a: 1, b: 2} gives {b: 2, c: 3}. The changes must be a different
  // table, since Remove would shift the entries under this loop.
  for (auto& e : changes.entries_) {
    if (std::holds_alternative<std::monostate>(e.second)) Remove(e.first);
    else Set(e.first, e.second);
  }
}

NetProperties NetProperties::Subset(const std::vector<std::string>& keys) const {
  NetProperties out;
  // Keys the table lacks are skipped, and a key listed twice is still copied once.
  for (auto& e : entries_)
    if (std::find(keys.begin(), keys.end(), e.first) != keys.end()) out.entries_.push_back(e);
  return out;
}

}  // namespace engine
