// The app's exit summary names the room the game client is in, with its properties.
#include "engine/app/Engine.h"
#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/scene/FieldCodec.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {
namespace {

engine::Json PropertyJson(const engine::NetValue& v) {
  return std::visit(
      [](const auto& x) -> engine::Json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, engine::Vector3>) return engine::Json::array({x.x, x.y, x.z});
        else if constexpr (std::is_same_v<T, engine::Quaternion>) return engine::Json::array({x.x, x.y, x.z, x.w});
        else return x;
      },
      v);
}

std::string RoomJson() {
  const engine::RoomInfo* room = NetworkManagerQor::Client().room();
  if (!room) return "null";
  engine::Json properties = engine::Json::object();
  for (const auto& [key, value] : room->customProperties) properties[key] = PropertyJson(value);
  engine::Json j = {{"name", room->name},          {"open", room->isOpen},
                    {"visible", room->isVisible},  {"maxPlayers", room->maxPlayers},
                    {"offline", NetworkManagerQor::Client().offlineMode()}, {"properties", properties}};
  return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

[[maybe_unused]] const bool registered = engine::Engine::AddSummaryField("room", RoomJson);

}  // namespace
}  // namespace game
