/*
 * Turns a gun's stat points into working numbers and builds gun models with attachments on their
 * mounts. Generate rolls attachments, adds their modifiers to the template's base stats and
 * derives damage, period, angle and range into a new record. CreateFromDescriptor goes the other
 * way, from a finished record to a model, and leaves those derived numbers as they are. The
 * attachments noted in Awake tell CreateFromDescriptor and Recycle which parts belong to the model
 * and which go back to the pool, so they must be noted before anything else is mounted.
 */
#include "game/combat/weapons/Gun.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/ChildWalk.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

MF_COMPONENT(Gun);

namespace {

// The suffixes 0 and 10 mean the value at that many stat points. Damage grows with its stat while
// period and angle shrink, so the rows below put the max constants in period0 and angle0. Range
// does not depend on a stat.
struct CurveRow {
  float damage0, damage10, period0, period10, angle0, angle10, range;
};

// Any value outside the enumeration reads the pistol's row.
const CurveRow& RowOf(Gun::Type type) {
  static const CurveRow pistol{Gun::minPistolDamage,
                               Gun::maxPistolDamage,
                               Gun::maxPistolPeriod,
                               Gun::minPistolPeriod,
                               Gun::maxPistolAngle,
                               Gun::minPistolAngle,
                               10};
  static const CurveRow smg{Gun::minSmgDamage,
                            Gun::maxSmgDamage,
                            Gun::maxSmgPeriod,
                            Gun::minSmgPeriod,
                            Gun::maxSmgAngle,
                            Gun::minSmgAngle,
                            17};
  static const CurveRow rifle{Gun::minRifleDamage,
                              Gun::maxRifleDamage,
                              Gun::maxRiflePeriod,
                              Gun::minRiflePeriod,
                              Gun::maxRifleAngle,
                              Gun::minRifleAngle,
                              21};
  static const CurveRow shotgun{Gun::minShotgunDamage,
                                Gun::maxShotgunDamage,
                                Gun::maxShotgunPeriod,
                                Gun::minShotgunPeriod,
                                Gun::maxShotgunAngle,
                                Gun::minShotgunAngle,
                                11};
  switch (type) {
    case Gun::Type::SMG: return smg;
    case Gun::Type::RIFLE: return rifle;
    case Gun::Type::SHOTGUN: return shotgun;
    default: return pistol;
  }
}

// 5 points give 0.5; 12 points give 1 and -3 give 0, so modifiers that push a stat past either end
// change nothing further.
float StatFraction(float stat) { return Mathf::Clamp01((stat - 0.0f) / (10.0f - 0.0f)); }

// Tells the two burst styles apart: these types squeeze the shots inside a burst together, the
// others keep their normal pace and pause between bursts.
bool RapidBursts(Gun::Type type) { return type == Gun::Type::PISTOL || type == Gun::Type::SHOTGUN; }

// Gathers the matches into a list first, so callers can switch off or pool them without disturbing
// the walk over the children.
std::vector<GunAttachment*> ActiveAttachmentsOfType(const Gun& gun, GunAttachment::Type type) {
  std::vector<GunAttachment*> out;
  ForEachInChildren<GunAttachment>(gun.gameObject(), false, [&](GunAttachment& a) {
    if (a.type == type) out.push_back(&a);
  });
  return out;
}

void Mount(GunAttachment& attachment, Transform& mount) {
  Transform& t = attachment.transform();
  // Parented without keeping the world pose; the local scale, rotation and position are then
  // reset, because a pooled model may still carry values from its last use.
  t.SetParent(&mount, false);
  t.SetLocalScale(Vector3::one);
  t.SetLocalRotation(Quaternion::identity);
  t.SetLocalPosition(Vector3::zero);
}

// An attachment model from the catalogue; one without the component goes back at once.
GunAttachment* CreateAttachment(std::string_view attachmentId) {
  PrefabFactory* factory = PrefabFactory::Instance();
  GameObject* obj = factory ? factory->CreateAttachmentPrefab(attachmentId) : nullptr;
  if (!obj) return nullptr;
  if (auto* a = obj->GetComponent<GunAttachment>()) return a;
  ObjectPoolManager::DestroyPooled(obj);
  return nullptr;
}

}  // namespace

void Gun::Describe(TypeBuilder& t) {
  // The key gunType fills the member named type; the other field keys equal their member names.
  t.Field("id", &Gun::id)
      .Field("gunType", &Gun::type)
      .Field("attachmentBlackList", &Gun::attachmentBlackList)
      .Field("attachmentWhiteList", &Gun::attachmentWhiteList)
      .Field("menuMuzzle", &Gun::menuMuzzle)
      .Field("stockAttachmentPoint", &Gun::stockAttachmentPoint)
      .Field("opticAttachmentPoint", &Gun::opticAttachmentPoint)
      .Field("magazineAttachmentPoint", &Gun::magazineAttachmentPoint)
      .Field("gripAttachmentPoint", &Gun::gripAttachmentPoint)
      .Field("muzzleAttachmentPoint", &Gun::muzzleAttachmentPoint)
      .Field("bursts", &Gun::bursts)
      .Field("baseDamageStat", &Gun::baseDamageStat)
      .Field("baseRateOfFireStat", &Gun::baseRateOfFireStat)
      .Field("baseAccuracyStat", &Gun::baseAccuracyStat)
      .Field("baseCapacity", &Gun::baseCapacity)
      .Field("fireSound", &Gun::fireSound)
      .Field("fireSound_Silenced", &Gun::fireSound_Silenced)
      .Method("PlayMenuMuzzle", &Gun::PlayMenuMuzzle);
}

void Gun::Awake() {
  defaultLayer = gameObject().layer();
  defaultAttachments.clear();
  // Must see only the template's own attachments. An extra mounted earlier would be taken for a
  // default one, and Recycle would never return it to the pool.
  for (GunAttachment* a : gameObject().GetComponentsInChildren<GunAttachment>(false))
    defaultAttachments.emplace_back(a);
}

float Gun::ActualDamage(float damageStat, Type forType, int bursts) {
  const CurveRow& row = RowOf(forType);
  // A pistol with 1 point gives 0.12 + 0.1 x 0.16 = 0.136.
  const float base = Mathf::Lerp(row.damage0, row.damage10, StatFraction(damageStat));
  // The burst factors below roughly offset the rhythm of BurstPeriod, so damage over time stays
  // near that of single shots; change the two together. An SMG burst of 3 takes 5 + 1 + 1 = 7
  // periods, or 2.33 per shot, which is its factor.
  if (bursts < 2) return base;
  switch (forType) {
    case Type::PISTOL:
    case Type::SHOTGUN:
      if (bursts == 2) return base * 0.665f;
      if (bursts == 3) return base * 0.43f;
      return base;
    case Type::SMG:
    case Type::RIFLE:
      if (bursts == 2) return base * 2.75f;
      if (bursts == 3) return base * 2.33f;
      return base;
  }
  return base;  // a type outside the enumeration is not scaled
}

float Gun::ActualPeriod(float rateOfFireStat, Type forType) {
  const CurveRow& row = RowOf(forType);
  // More points mean a shorter wait: a pistol with 2 points gets 0.6 - 0.2 x 0.3 = 0.54 s.
  return Mathf::Lerp(row.period0, row.period10, StatFraction(rateOfFireStat));
}

float Gun::ActualAngle(float accuracyStat, Type forType) {
  const CurveRow& row = RowOf(forType);
  // More points narrow the spread: a pistol with 2 points gets 6 - 0.2 x 4 = 5.2 degrees.
  return Mathf::Lerp(row.angle0, row.angle10, StatFraction(accuracyStat));
}

float Gun::ActualRange(Type gunType) { return RowOf(gunType).range; }

float Gun::BurstPeriod(float basePeriod, Type forType, int bursts, int shotNum) {
  // Returning here also keeps the modulo below from dividing by zero.
  if (bursts < 2) return basePeriod;
  // Adding bursts before the second modulo brings a negative shot number into range: -1 in a burst
  // of 3 becomes 2.
  const int r = ((shotNum % bursts) + bursts) % bursts;
  // With a base of 0.54 s and bursts of 3, shot 0 is followed by 0.54 s and shots 1 and 2 by 0.09
  // s each.
  if (RapidBursts(forType)) return r == 0 ? basePeriod : basePeriod * 0.5f / float(bursts);
  // With a base of 0.1 s and bursts of 3, the waits are 0.5, 0.1 and 0.1 s.
  return r == 0 ? basePeriod * 5.0f : basePeriod;
}

void Gun::ActualCapacityBonuses(float capacityStat, int& smgBonus, int& shotgunBonus, int& rifleBonus) {
  // Single precision on purpose: 25 x 0.1f is 2.5f (rounds to 2) where double gives 3.
  const float x = capacityStat / 10.0f;
  // The stat is not clamped here, unlike in the curves: 20 points give 100, 8 and 50.
  const float smg = 50.0f * x, shotgun = 4.0f * x, rifle = 25.0f * x;
  smgBonus = int(std::nearbyint(smg));
  shotgunBonus = int(std::nearbyint(shotgun));
  rifleBonus = int(std::nearbyint(rifle));
  // Small stats can round to nothing: 1 point gives 0.4 for the shotgun, which rounds to 0 and is
  // raised to 1.
  if (capacityStat > 0) {
    if (smgBonus == 0) smgBonus = 1;
    if (shotgunBonus == 0) shotgunBonus = 1;
    if (rifleBonus == 0) rifleBonus = 1;
  }
}

Gun::GunDescriptor Gun::DefaultDescriptor() {
  GunDescriptor d;
  d.baseId = "pistol_1911";
  d.rarity = Rarity::COMMON;
  d.type = Type::PISTOL;
  d.bursts = 1;
  d.damageStat = 1;
  d.rateOfFireStat = 2;
  d.accuracyStat = 2;
  d.capacity = 0;
  d.attachmentIds.clear();
  d.shotVolume = 0.5f;
  // Derived from the stats set above, so these lines must follow them. The shot sound stays at its
  // default until CreateFromDescriptor fills it in.
  d._actualDamage = ActualDamage(d.damageStat, d.type, d.bursts);
  d._actualPeriod = ActualPeriod(d.rateOfFireStat, d.type);
  d._actualAngle = ActualAngle(d.accuracyStat, d.type);
  d._actualRange = ActualRange(d.type);
  d.worldCounterpartId = -1;
  return d;
}

Gun::GunDescriptor Gun::GenerateBonusDescriptor() {
  PrefabFactory* factory = PrefabFactory::Instance();
  // Without a catalogue the caller gets an empty record with no baseId, not the default sidearm.
  if (!factory) return GunDescriptor{};
  GameObject* obj = factory->CreateGunPrefab(factory->RandomBonusGunId());
  Gun* gun = obj ? obj->GetComponent<Gun>() : nullptr;
  const Rarity rarity = Util::WeightedChoice<Rarity>({7, 3}, {Rarity::COMMON, Rarity::UNCOMMON});
  GunDescriptor result;
  if (gun) {
    gun->Generate(rarity);
    // Copied by value before the model is destroyed, so the result does not depend on it.
    if (gun->descriptor) result = *gun->descriptor;
    // The rolled attachments hang under the model and go with it.
  }
  if (obj) Object::Destroy(obj);
  return result;
}

Transform* Gun::MountFor(GunAttachment::Type slot) const {
  switch (slot) {
    case GunAttachment::Type::OPTIC: return opticAttachmentPoint.get();
    case GunAttachment::Type::MUZZLE: return muzzleAttachmentPoint.get();
    case GunAttachment::Type::MAGAZINE: return magazineAttachmentPoint.get();
    case GunAttachment::Type::STOCK: return stockAttachmentPoint.get();
    case GunAttachment::Type::GRIP: return gripAttachmentPoint.get();
  }
  return nullptr;
}

void Gun::Generate(Rarity rarity) {
  // The common version of this gun is the default sidearm, so a rolled one is raised a step and
  // thereby gets an attachment.
  if (id == "pistol_1911" && rarity == Rarity::COMMON) rarity = Rarity::UNCOMMON;

  // The number of attachments wanted: one for uncommon, two or three for rare, none otherwise.
  int n = 0;
  switch (rarity) {
    case Rarity::UNCOMMON: n = 1; break;
    case Rarity::RARE: n = Util::WeightedChoice<int>({0.8f, 0.2f}, {2, 3}); break;
    default: n = 0; break;
  }

  // Only slots that have a mount on this template can be rolled.
  std::vector<GunAttachment::Type> candidates;
  for (GunAttachment::Type slot :
       {GunAttachment::Type::STOCK, GunAttachment::Type::OPTIC, GunAttachment::Type::MAGAZINE,
        GunAttachment::Type::GRIP, GunAttachment::Type::MUZZLE})
    if (MountFor(slot)) candidates.push_back(slot);

  std::vector<std::string> ids;
  PrefabFactory* factory = PrefabFactory::Instance();
  while (n > 0 && !candidates.empty()) {
    const auto pick = std::size_t(Random::Range(0, int(candidates.size())));
    const GunAttachment::Type slot = candidates[pick];
    std::string attachmentId = factory
                                   ? factory->RandomAttachmentId(type, slot, attachmentWhiteList, attachmentBlackList)
                                   : std::string();
    if (!attachmentId.empty()) {
      ids.push_back(std::move(attachmentId));
      --n;
    }
    // The slot is dropped whether or not an attachment was found for it. That gives each slot at
    // most one attachment and guarantees that the loop ends, possibly with fewer than n.
    candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
  }

  auto d = std::make_shared<GunDescriptor>();
  d->baseId = id;
  d->rarity = rarity;
  d->type = type;
  d->bursts = bursts;
  d->damageStat = baseDamageStat;
  d->rateOfFireStat = baseRateOfFireStat;
  d->accuracyStat = baseAccuracyStat;
  d->capacity = baseCapacity;
  d->attachmentIds = ids;
  // The model and d share one record, so the modifiers and derived values written below show up in
  // descriptor as well.
  descriptor = d;

  for (const std::string& attachmentId : ids) {
    GunAttachment* a = CreateAttachment(attachmentId);
    // An id whose model cannot be made stays in the record but adds no modifiers.
    if (!a) continue;
    d->damageStat += a->damageModifier;
    d->rateOfFireStat += a->rateOfFireModifier;
    d->accuracyStat += a->accuracyModifier;
    d->capacity += a->capacityModifier;
    RigAttachment(a);
  }

  // Has to come after the loop, since the attachments' modifiers change the stats these are
  // computed from.
  d->_actualPeriod = ActualPeriod(d->rateOfFireStat, d->type);
  d->_actualDamage = ActualDamage(d->damageStat, d->type, d->bursts);
  d->_actualAngle = ActualAngle(d->accuracyStat, d->type);
  d->_actualRange = ActualRange(d->type);
}

// Takes over the attachment: it ends up on its mount, or in the pool when this gun has no mount
// for its slot. Whatever was active in that slot is only switched off.
void Gun::RigAttachment(GunAttachment* attachment) {
  if (!attachment) return;
  Transform* mount = MountFor(attachment->type);
  if (!mount) {
    ObjectPoolManager::DestroyPooled(&attachment->gameObject());
    return;
  }
  for (GunAttachment* other : ActiveAttachmentsOfType(*this, attachment->type))
    if (other != attachment) other->gameObject().SetActive(false);
  Mount(*attachment, *mount);
}

Gun* Gun::CreateFromDescriptor(const DescriptorPtr& descriptor) {
  PrefabFactory* factory = PrefabFactory::Instance();
  if (!descriptor || !factory) return nullptr;
  GameObject* obj = factory->CreateGunPrefab(descriptor->baseId);
  if (!obj) return nullptr;
  Gun* gun = obj->GetComponent<Gun>();
  if (!gun) {
    ObjectPoolManager::DestroyPooled(obj);
    return nullptr;
  }

  // A reused model may still have default attachments that an earlier build switched off, so all
  // are switched on before the record's own attachments replace some of them.
  for (GunAttachment* a : gun->gameObject().GetComponentsInChildren<GunAttachment>(true))
    a->gameObject().SetActive(true);
  // Starts from the normal sound on every build; a silencing attachment below replaces it.
  descriptor->shotSound = gun->fireSound;

  for (const std::string& attachmentId : descriptor->attachmentIds) {
    GunAttachment* a = CreateAttachment(attachmentId);
    if (!a) continue;
    Transform* mount = gun->MountFor(a->type);
    if (!mount) {
      ObjectPoolManager::DestroyPooled(&a->gameObject());
      continue;
    }
    // A default part is only hidden, because it belongs to the model and is needed at its next
    // use. Any other goes back to the pool, so when two ids share a slot the later one wins.
    for (GunAttachment* other : ActiveAttachmentsOfType(*gun, a->type)) {
      if (other == a) continue;
      if (gun->IsDefaultAttachment(other)) other->gameObject().SetActive(false);
      else ObjectPoolManager::DestroyPooled(&other->gameObject());
    }
    Mount(*a, *mount);
    if (a->doesSilence) {
      descriptor->shotSound = gun->fireSound_Silenced;
      descriptor->silenced = true;
    }
  }

  gun->descriptor = descriptor;
  // Done after mounting so that the attachments take the gun's layer too.
  Util::SetLayerRecursively(obj, gun->defaultLayer);
  return gun;
}

void Gun::Recycle() {
  // Extras go back one by one before the gun does; otherwise they would stay attached to the
  // pooled model and turn up at its next use.
  for (GunAttachment* a : gameObject().GetComponentsInChildren<GunAttachment>(false))
    if (!IsDefaultAttachment(a)) ObjectPoolManager::DestroyPooled(&a->gameObject());
  ObjectPoolManager::DestroyPooled(&gameObject());
}

bool Gun::IsDefaultAttachment(const GunAttachment* attachment) const {
  // Compares identity, not type: a second attachment of the same kind is not a default one.
  for (const Ref<GunAttachment>& d : defaultAttachments)
    if (d.get() == attachment) return true;
  return false;
}

ParticleSystem* Gun::MoveMuzzle(Transform* newPosition) {
  ParticleSystem* muzzle = menuMuzzle.get();
  // Only the position is taken over; the effect keeps its own rotation.
  if (newPosition && muzzle) muzzle->transform().SetPosition(newPosition->position());
  return muzzle;
}

void Gun::PlayMenuMuzzle() {
  if (ParticleSystem* muzzle = menuMuzzle.get()) muzzle->Play();
}

float Gun::Dps() const {
  const float p = ActualPeriod(baseRateOfFireStat, type);
  float d = ActualDamage(baseDamageStat, type, bursts);
  // A shotgun shot launches five tracers, and this counts all of them as hits.
  if (type == Type::SHOTGUN) d *= 5;
  if (!(p > 0)) return 0;  // a period of 0 would never reach the 10 s
  const int wrap = bursts > 0 ? bursts : 1;
  float elapsed = 0, total = 0;
  // Adds one shot's damage per wait until 10 s are filled, so the last wait may run past the end.
  // With a period of 0.54 s and damage 0.136, 19 shots fit and the result is 19 x 0.136 / 10 =
  // 0.258. The count wraps at the burst length because BurstPeriod needs only the place within a
  // burst.
  for (int shot = 0; elapsed < 10.0f; shot = (shot + 1) % wrap) {
    elapsed += BurstPeriod(p, type, bursts, shot);
    total += d;
  }
  return total / 10.0f;
}

}  // namespace game
