// The match's canonical state text and its digest; also the exit summary's `hash` member.
#include "game/match/MatchDigest.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/MatchManager.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/world/Arena.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {
namespace {

// Turns the current match into a line-by-line text and folds that text into a 64-bit hash. Writer
// collects the text: Line starts a record with a tag, and the other calls append values, each
// after a space. Text() walks the match, its avatars, the zone and the arena's pickups through the
// helpers, and Hash() digests the result. A static initialiser at the end registers the hash as a
// summary field. Tags, value order and list order all feed the hash, so changing any of them
// changes it for the same match.
class Writer {
 public:
  Writer& Line(const char* tag) {
    if (!out_.empty()) out_ += '\n';
    out_ += tag;
    return *this;
  }
  Writer& Int(long long v) {
    out_ += ' ';
    out_ += std::to_string(v);
    return *this;
  }
  Writer& Bool(bool v) { return Int(v ? 1 : 0); }
  // Ten-thousandths absorb the last-bit differences an optimiser's reassociation could bring.
  Writer& Num(double v) {
    // Handled before the rounding, because casting NaN or an infinity to an integer is undefined.
    if (!std::isfinite(v)) {
      out_ += std::isnan(v) ? " nan" : (v > 0 ? " inf" : " -inf");
      return *this;
    }
    // 1.23456 becomes 12345.6 and prints as 12346.
    const double scaled = std::round(v * 10000.0);
    // Zero has one spelling; magnitudes past what a long long holds print as such.
    if (std::fabs(scaled) >= 9e18) return Text(v > 0 ? "big" : "-big");
    // The check above keeps the value under 9e18, below the long long limit of about 9.22e18, so
    // the cast is defined.
    return Int(scaled == 0 ? 0 : static_cast<long long>(scaled));
  }
  Writer& Vec(const engine::Vector3& v) { return Num(v.x).Num(v.y).Num(v.z); }
  // Quotes and backslashes are escaped, so a name cannot run into its neighbours. A newline
  // becomes a space to keep each record on one line.
  Writer& Text(const std::string& s) {
    out_ += " \"";
    for (char c : s) {
      if (c == '"' || c == '\\') out_ += '\\';
      out_ += c == '\n' ? ' ' : c;
    }
    out_ += '"';
    return *this;
  }
  // Moves the buffer out, so it must be the last call on a writer.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

void GunLine(Writer& w, const Gun::GunDescriptor& g) {
  w.Line("  gun").Text(g.baseId).Int(static_cast<int>(g.rarity)).Int(static_cast<int>(g.type)).Int(g.bursts);
  w.Num(g.damageStat).Num(g.rateOfFireStat).Num(g.accuracyStat).Int(g.capacity);
  for (const std::string& a : g.attachmentIds) w.Text(a);
}

void ComboLine(Writer& w, const Clothing::ClothingComboDescriptor& c) {
  w.Line("  combo").Int(static_cast<int>(c.rarity)).Int(static_cast<int>(c.type));
  w.Num(c.armorStat).Num(c.speedStat).Num(c.visibilityStat).Num(c.capacityStat).Int(c.healthStat).Int(c.grenadeStat);
  for (const Clothing::ClothingDescriptor& p : c.clothingParts) w.Text(p.id);
}

void Avatar(Writer& w, const NetworkedPlayer* p) {
  // A null entry still gets a line, so its place in the list counts towards the digest.
  if (!p) {
    w.Line("avatar gone");
    return;
  }
  w.Line("avatar").Int(p->AiNetViewId()).Bool(p->hasSpawned).Bool(p->isDead).Vec(p->transform().position());
  w.Num(p->health).Num(p->healthTarget).Num(p->maxHealth).Int(p->kills);
  w.Int(p->smgAmmo).Int(p->shotgunAmmo).Int(p->rifleAmmo).Int(p->healthPacks).Int(p->grenades).Int(p->crateId);
  // Empty slots are skipped and no slot index is written, so the text shows the order of the guns
  // but not which slot holds each.
  for (const Gun::DescriptorPtr& g : p->GunDescriptors())
    if (g) GunLine(w, *g);
  for (const NetworkedPlayer::ComboSlot& c : p->ClothingDescriptors())
    if (c) ComboLine(w, *c);
}

void Pickup(Writer& w, const char* kind, const WorldPickup* p) {
  if (!p) {
    w.Line(kind).Text("gone");
    return;
  }
  w.Line(kind).Int(p->ViewId()).Bool(p->isSetUp).Bool(p->isHidden).Int(p->crateId);
  w.Vec(p->transform().position());
}

template <class T>
void Pickups(Writer& w, const char* kind, const std::vector<engine::Ref<T>>& list) {
  for (const engine::Ref<T>& p : list) Pickup(w, kind, p.get());
}

void Zone(Writer& w) {
  PlayAreaWall* z = PlayAreaWall::Instance();
  if (!z) {
    w.Line("zone none");
    return;
  }
  w.Line("zone").Int(z->stage).Vec(z->lastPosition).Vec(z->nextPosition).Num(z->lastRadius).Num(z->nextRadius);
  w.Num(z->interpolationParam).Num(z->remainingTimeToStart).Num(z->remainingTimeToShrink).Num(z->CurrentRadius());
}

}  // namespace

std::string MatchDigest::Text() {
  MatchManager* m = MatchManager::Instance();
  if (!m) return "no match";
  Writer w;
  w.Line("match").Bool(m->MatchStarted()).Bool(m->GameHasEnded()).Text(m->endedBy).Int(m->TotalPlayers());
  w.Int(m->killsReported).Int(m->zoneDeaths).Int(m->lootDropped);
  // Elapsed time, not clock time; a negative start time means the match has not begun and prints
  // 0.
  w.Num(m->matchStartTime >= 0 ? engine::Time::time - m->matchStartTime : 0.0);
  for (const ScoreboardEntry& e : m->ScoresList())
    w.Line("row").Text(e.name).Int(e.aiNetViewId).Int(e.xp).Int(e.kills).Int(e.deaths);
  for (const engine::Ref<NetworkedPlayer>& p : m->NetworkedPlayers()) Avatar(w, p.get());
  Zone(w);
  if (Arena* a = Arena::Current()) {
    Pickups(w, "gunDefault", a->defaultGunPickups);
    Pickups(w, "gunPickup", a->gunPickups);
    // Descriptors follow in a second pass, after all the gunPickup lines, and a pickup without one
    // adds nothing.
    for (const engine::Ref<GunPickup>& g : a->gunPickups)
      if (g && g->gunDescriptor) GunLine(w, *g->gunDescriptor);
    Pickups(w, "clothingPickup", a->clothingPickups);
    for (const engine::Ref<ClothingPickup>& c : a->clothingPickups)
      if (c && c->descriptor) ComboLine(w, *c->descriptor);
    Pickups(w, "ammoPickup", a->ammoPickups);
    Pickups(w, "healthPickup", a->healthPickups);
    Pickups(w, "grenadePickup", a->grenadePickups);
    Pickups(w, "cratePickup", a->cratePickups);
  }
  return w.Take();
}

std::string MatchDigest::HashOf(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // The bytes must be unsigned: a negative char would sign-extend and flip the upper bits too. The
  // product wraps modulo 2^64.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  // Sixteen digits, padded with zeros, plus the terminator.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

std::string MatchDigest::Hash() { return HashOf(Text()); }

namespace {
// Registration happens during static initialisation, but the match is read only when the lambda
// runs. The lambda adds the quotes itself.
[[maybe_unused]] const bool registered =
    engine::Engine::AddSummaryField("hash", [] { return "\"" + MatchDigest::Hash() + "\""; });
}  // namespace

}  // namespace game
