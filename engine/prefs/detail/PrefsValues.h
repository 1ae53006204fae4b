// The in-memory form of stored preferences, shared by PlayerPrefs and its file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine::detail {

using PrefValue = std::variant<std::int32_t, std::string>;

struct PrefKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using PrefMap = std::unordered_map<std::string, PrefValue, PrefKeyHash, std::equal_to<>>;
using PrefKeySet = std::unordered_set<std::string, PrefKeyHash, std::equal_to<>>;

// One change to commit: a new value for the key, or its deletion (value null).
struct PrefChange {
  std::string_view key;
  const PrefValue* value;
};

}  // namespace engine::detail
