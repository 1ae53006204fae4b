// The process-wide numbering of remote-call names and per-class tables.
#include "engine/net/Rpc.h"

#include <unordered_map>

namespace engine {

namespace {
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
struct Names {
  std::unordered_map<std::string, std::uint16_t, NameHash, std::equal_to<>> ids;
  std::vector<std::string> names{std::string()};  // id 0: none
};
Names& names() {
  static Names* n = new Names();  // outlives every static that may still send at exit
  return *n;
}
}  // namespace

std::uint16_t RpcNames::Intern(std::string_view name) {
  auto& n = names();
  if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
  if (n.names.size() > 0xFFFF) return 0;  // the rest travel by name
  auto id = static_cast<std::uint16_t>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

std::uint16_t RpcNames::Find(std::string_view name) {
  auto& n = names();
  auto it = n.ids.find(name);
  return it == n.ids.end() ? 0 : it->second;
}

const std::string& RpcNames::Name(std::uint16_t id) {
  auto& n = names();
  return id < n.names.size() ? n.names[id] : n.names[0];
}

void RpcTable::Add(RpcMethod m) {
  for (auto& x : methods_)
    if (x.id == m.id) {
      x = std::move(m);
      return;
    }
  methods_.push_back(std::move(m));
}

}  // namespace engine
