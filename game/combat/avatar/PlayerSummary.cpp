// The app's exit summary names the local avatar: whether it spawned, whether it lives, where it
// is, its health, the ids of the guns it carries and its kills.
#include <cstdio>
#include <string>

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {
namespace {

std::string PlayerJson() {
  NetworkedPlayer* p = NetworkedPlayer::myPlayer.get();
  if (!p) return "null";
  engine::Vector3 v = p->transform().position();
  // Nine significant digits read back to the same float, so equal runs print equal text.
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"spawned\":%s,\"alive\":%s,\"position\":[%.9g,%.9g,%.9g]}",
                p->hasSpawned ? "true" : "false", p->IsAlive() ? "true" : "false", static_cast<double>(v.x),
                static_cast<double>(v.y), static_cast<double>(v.z));
  std::string out(buf);
  out.pop_back();
  std::snprintf(buf, sizeof buf, ",\"health\":%.9g,\"guns\":[", static_cast<double>(p->health));
  out += buf;
  bool first = true;
  for (const game::Gun::DescriptorPtr& g : p->GunDescriptors()) {
    if (!g) continue;
    if (!first) out += ',';
    first = false;
    out += engine::json::Write(g->baseId);
  }
  out += "],\"kills\":" + std::to_string(p->kills) + "}";
  return out;
}

[[maybe_unused]] const bool registered = engine::Engine::AddSummaryField("player", PlayerJson);

}  // namespace
}  // namespace game
