// Fighting tests: the arena with a spawned local avatar, bots built in code, a recorder of the
// remote calls the arena, the match controller and a fixture crate receive, and gun records.
#pragma once
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/ui/UIManager.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/world/Arena.h"
#include "game/match/world/PlayAreaWall.h"

namespace fighttest {

using namespace engine;
using game::Gun;
using game::NetworkedPlayer;

// Lists the calls of the arena, the match controller and the crate, and keeps them in order.
class CallRecorder : public Behaviour {
 public:
  static inline std::vector<std::string> calls;
  static inline std::vector<float> times;
  static void Describe(TypeBuilder& t) {
    net::Rpc(t, "DropGunPickup", &CallRecorder::Drop<0>);
    net::Rpc(t, "DropClothingPickup", &CallRecorder::Drop<1>);
    net::Rpc(t, "DropAmmoPickup", &CallRecorder::Drop<2>);
    net::Rpc(t, "DropHealthPickup", &CallRecorder::Drop<3>);
    net::Rpc(t, "DropGrenadePickup", &CallRecorder::Drop<4>);
    net::Rpc(t, "DropCratePickup", &CallRecorder::Drop<5>);
    net::Rpc(t, "GiveBonusGun", &CallRecorder::GiveBonusGun);
    net::Rpc(t, "CrateAmmoPickup", &CallRecorder::CrateAmmoPickup);
    net::Rpc(t, "AddPickup", &CallRecorder::AddPickup);
    net::Rpc(t, "ReportKill", &CallRecorder::ReportKill);
    net::Rpc(t, "ReportBoundsDeath", &CallRecorder::ReportBoundsDeath);
    net::Rpc(t, "Die", &CallRecorder::Die);
    net::Rpc(t, "PlayOutOfZoneEffect", &CallRecorder::PlayOutOfZoneEffect);
  }
  void Die(Vector3, float damage) { calls.push_back("Die " + std::to_string(damage)); }
  void PlayOutOfZoneEffect(std::int32_t severity) {
    calls.push_back("Zone " + std::to_string(severity));
    times.push_back(Time::time);
  }
  template <int K>
  void Drop(Vector3, Quaternion, std::int32_t id) {
    static const char* names[] = {"DropGun", "DropClothing", "DropAmmo", "DropHealth", "DropGrenade", "DropCrate"};
    calls.push_back(std::string(names[K]) + " " + std::to_string(id));
    times.push_back(Time::time);
  }
  void GiveBonusGun(std::string, std::int32_t recipient) {
    calls.push_back("GiveBonusGun " + std::to_string(recipient));
    times.push_back(Time::time);
  }
  void CrateAmmoPickup(std::int32_t id, std::int32_t crate, Vector3) {
    calls.push_back("CrateAmmo " + std::to_string(id) + " " + std::to_string(crate));
  }
  void AddPickup(std::int32_t id) { calls.push_back("AddPickup " + std::to_string(id)); }
  void ReportKill(NetPlayer, std::int32_t killerAi, NetPlayer, std::int32_t killeeAi, std::int32_t type) {
    calls.push_back("ReportKill " + std::to_string(killerAi) + " " + std::to_string(killeeAi) + " " +
                    std::to_string(type));
  }
  void ReportBoundsDeath(NetPlayer, std::int32_t ai) { calls.push_back("ReportBoundsDeath " + std::to_string(ai)); }

  static int Count(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};
MF_COMPONENT(CallRecorder);

inline Gun::GunDescriptor MakeGun(Gun::Type type, int worldId, int capacity = 30, int bursts = 1) {
  static const char* ids[] = {"pistol_1911", "smg_mp5", "rifle_ak", "shotgun_pump"};
  Gun::GunDescriptor d;
  d.baseId = ids[static_cast<int>(type)];
  d.type = type;
  d.bursts = bursts;
  d.capacity = capacity;
  d.damageStat = 5;
  d._actualDamage = Gun::ActualDamage(5, type, bursts);
  d._actualPeriod = Gun::ActualPeriod(5, type);
  d._actualAngle = Gun::ActualAngle(5, type);
  d._actualRange = Gun::ActualRange(type);
  d.worldCounterpartId = worldId;
  return d;
}

class FightWorld : public avatartest::AvatarWorld {
 protected:
  FightWorld() {
    CallRecorder::calls.clear();
    CallRecorder::times.clear();
    game::GameController::difficulty = game::Difficulty::HARD;
    game::GameController::armorLevel = game::GameController::speedLevel = game::GameController::ammoLevel = 0;
    game::PlayAreaWall::playZoneActive = false;
  }
  ~FightWorld() override {
    game::ServerSideSettings::ResetStatics();
    game::GameController::difficulty = game::Difficulty::MEDIUM;
    game::PlayAreaWall::playZoneActive = false;
    CallRecorder::calls.clear();
  }

  // The arena with the calls of its shared objects recorded from the first frame, the match
  // controller's own spawn command held back.
  NetworkedPlayer* Arena() {
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("");
    auto settings = std::make_shared<game::ServerSideSettings::Settings>();
    settings->forceSpawns = false;
    game::ServerSideSettings::settings = settings;
    if (!world.LoadScene("battleMap2")) return nullptr;
    // Without bots the started match would end at once as won by the last one standing.
    if (auto* hud = game::UIManager::Instance()) Object::DestroyImmediate(&hud->gameObject());
    if (auto* m = game::MatchManager::Instance()) {
      m->matchStarted = true;
      m->gameObject().AddComponent<CallRecorder>();
    }
    if (auto* a = game::Arena::Current()) a->gameObject().AddComponent<CallRecorder>();
    world.Step();
    return NetworkedPlayer::myPlayer.get();
  }
  // The same with the local avatar spawned and its pistol in the hands.
  NetworkedPlayer* Spawned() {
    NetworkedPlayer* p = Arena();
    if (!p) return nullptr;
    p->DoSpawn();
    world.Step(2);
    return p;
  }

  // A bot built in code (a room object of this offline client), with a body, standing at `at`.
  game::AIPlayer* Bot(const Vector3& at) {
    Templates::Register("Test/FightBot", [](GameObject& g) {
      g.SetLayer(Layers::Players);
      g.AddComponent<NetworkView>();
      auto* c = g.AddComponent<CapsuleCollider>();
      c->center = Vector3(0, 0.9f, 0);
      c->radius = 0.35f;
      c->height = 1.8f;
      GameObject* fe = GameObject::Create("FireEffect");
      fe->transform().SetParent(&g.transform(), false);
      fe->transform().SetLocalPosition(Vector3(0, 1.2f, 0.4f));
      auto* f = fe->AddComponent<game::FireEffect>();
      f->tracer_standard = Templates::Load("Effects/BulletTracer");
      g.AddComponent<game::AIPlayer>()->fireEffect = f;
    });
    GameObject* g = net::DefaultClient().InstantiateRoomObject("Test/FightBot", at, Quaternion::identity);
    auto* bot = g ? g->GetComponent<game::AIPlayer>() : nullptr;
    if (!bot) return nullptr;
    bot->fireEffect->shooter = bot;
    bot->fireEffect->isAuthority = true;
    bot->networkView()->Rpc("SetUpPlayer", RpcTarget::All,
                            std::string(R"({"headId":"","baseClothingIds":[],"name":"Rook"})"), false);
    bot->SetSpawnPosition(at);
    bot->DoSpawn();
    world.Step(2);
    return bot;
  }

  // A crate standing for the avatar's own (which the arena made at its creation), its calls
  // recorded.
  int Crate(NetworkedPlayer* p, int viewId = 777) {
    GameObject* g = GameObject::Create("Crate");
    g->AddComponent<NetworkView>()->SetViewId(viewId);
    g->AddComponent<game::CratePickup>();
    g->AddComponent<CallRecorder>();
    p->crate.Reset();
    p->crateId = viewId;
    return viewId;
  }

  // A hit as a shooter's tracer sends it.
  static void Hit(NetworkedPlayer* victim, float damage, NetworkedPlayer* shooter) {
    victim->networkView()->Rpc("HitCheck", RpcTarget::All, damage, Vector3(), Vector3(0, 0, 1),
                               static_cast<std::int32_t>(shooter->networkView()->viewId()),
                               static_cast<std::int32_t>(shooter->AiNetViewId()), 0.0, 0.0);
  }

  // Sends an equip to every computer, as a pickup grant or a switch does, and lets it land.
  void Equip(NetworkedPlayer* p, const Gun::GunDescriptor& d, bool alreadyCarrying = false) {
    p->networkView()->Rpc("EquipGunWithDescriptor", RpcTarget::All, json::Write(d), alreadyCarrying);
    world.Step(1);
  }
};

}  // namespace fighttest
