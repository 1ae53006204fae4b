// The app's exit summary names the room the game client is in, with its properties.
#include "engine/app/Engine.h"
#include "engine/json/Value.h"
#include "engine/net/NetClient.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {
namespace {

// Vectors and quaternions become arrays in x, y, z(, w) order, and an unset value becomes JSON
// null.
engine::json::Value PropertyJson(const engine::NetValue& v) {
  return std::visit(
      [](const auto& x) -> engine::json::Value {
        using T = std::decay_t<decltype(x)>;
        // The branches must stay "if constexpr": the visitor is compiled once per alternative, and
        // x.x would not compile for one that has no such member.
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, engine::Vector3>) return engine::json::Value::Array({x.x, x.y, x.z});
        else if constexpr (std::is_same_v<T, engine::Quaternion>)
          return engine::json::Value::Array({x.x, x.y, x.z, x.w});
        else return x;
      },
      v);
}

std::string RoomJson() {
  const engine::RoomInfo* room = NetworkManagerQor::Client().room();
  // Outside a room the result is the JSON text null, so the field still holds JSON, as the Dump
  // below does.
  if (!room) return "null";
  engine::json::Value properties = engine::json::Value::Object();
  for (const auto& [key, value] : room->customProperties) properties.Set(key, PropertyJson(value));
  const engine::json::Value j = engine::json::Value::Object({{"name", room->name},
                                                             {"open", room->isOpen},
                                                             {"visible", room->isVisible},
                                                             {"maxPlayers", room->maxPlayers},
                                                             {"offline", NetworkManagerQor::Client().offlineMode()},
                                                             {"properties", properties}});
  return j.Dump();
}

// The initialiser is there for its side effect: it hands RoomJson to the engine during static
// initialisation, and nothing reads the constant itself.
[[maybe_unused]] const bool registered = engine::Engine::AddSummaryField("room", RoomJson);

}  // namespace
}  // namespace game
