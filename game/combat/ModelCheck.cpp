/*
 * Makes a live copy of each gun, attachment, head, body and ragdoll model the catalogue names,
 * inspects it and adds one line per defect to a shared list. A check registered with the scene
 * loader fills a temporary catalogue and gives it to ModelCheck::Run, which calls the matching
 * checker with a Reporter that labels the messages. A missing main component ends the check of
 * that model, since the rest reads its fields; other defects are collected together, so one run
 * can show several.
 */
#include "game/combat/ModelCheck.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/StringUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/body/AttackTransform.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/sound/GameSound.h"

namespace game {

using namespace engine;

namespace {

using Ids = std::vector<std::string>;

bool Listed(const Ids& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Catches NaN as well as infinity; a NaN would slip through a test such as value < 0, because
// comparisons with it are false.
bool Finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A model made for inspection and destroyed when the check of it ends.
class Model {
 public:
  // A null template gives a null model, which the checkers then report as a missing component or
  // model.
  explicit Model(const TemplateRef& t) : obj_(t ? Instantiate(t) : nullptr) {}
  ~Model() {
    // Destroyed at once, so inspected models do not pile up while the catalogue is walked.
    if (obj_) Object::DestroyImmediate(obj_);
  }
  // Two copies would both destroy the same object.
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  GameObject* get() const { return obj_; }

 private:
  GameObject* obj_;
};

// Refers to the caller's list, so it must not outlive it. The call returns nothing, which lets a
// checker write "return report(...)" to report and leave in one statement.
struct Reporter {
  std::vector<std::string>& problems;
  std::string what;
  void operator()(const std::string& problem) const { problems.push_back(what + ": " + problem); }
};

const char* TypeName(GunType t) {
  switch (t) {
    case GunType::PISTOL: return "PISTOL";
    case GunType::SMG: return "SMG";
    case GunType::RIFLE: return "RIFLE";
    case GunType::SHOTGUN: return "SHOTGUN";
  }
  // Reached when the stored value matches no enumerator, which a number read from data can do.
  return "an unknown type";
}

void CheckSound(const Reporter& report, const char* field, GameSound s) {
  // An empty name is how a number outside the known sounds is recognised.
  if (ToString(s).empty()) report(Str(field, " ", int(s), " is no sound"));
}

// Part ids are keys of stored unlock flags, like clothing ids: the two must not meet.
bool ClothingId(const PrefabFactory& catalogue, const std::string& id) {
  return std::any_of(catalogue.clothingEntries.begin(), catalogue.clothingEntries.end(),
                     [&](auto& e) { return e.id == id; });
}

void CheckGun(const PrefabFactory& catalogue, const PrefabFactory::PrefabEntry& row, const Reporter& report) {
  Model model(row.gameObject);
  Gun* gun = model.get() ? model.get()->GetComponent<Gun>() : nullptr;
  if (!gun) return report("no Gun component on the model");
  if (gun->id != row.id) report("the model's id is \"" + gun->id + "\"");
  const auto& o = catalogue.organizedEntries;
  // Compares the catalogue's lists with the model's own type: an id listed under SMG whose model
  // says RIFLE is reported. A gun in none of the lists passes this test.
  for (GunType t : {GunType::PISTOL, GunType::SMG, GunType::RIFLE, GunType::SHOTGUN})
    if (Listed(o.GunIds(t), row.id) && gun->type != t)
      report(Str("listed as ", TypeName(t), " but the model is ", TypeName(gun->type)));
  if (gun->bursts < 1) report(Str("bursts ", gun->bursts, " (at least 1)"));
  if (!Finite({gun->baseDamageStat, gun->baseRateOfFireStat, gun->baseAccuracyStat}))
    report("a base stat is not a finite number");
  if (gun->baseCapacity < 0) report(Str("negative capacity ", gun->baseCapacity));
  CheckSound(report, "fireSound", gun->fireSound);
  CheckSound(report, "fireSound_Silenced", gun->fireSound_Silenced);
  // Inactive children are searched too, so a marker that is switched off still counts.
  if (model.get()->GetComponentsInChildren<AttackTransform>(true).empty()) report("no AttackTransform marker");
  bool anyMount = false;
  for (auto slot : {GunAttachmentType::OPTIC, GunAttachmentType::MUZZLE, GunAttachmentType::MAGAZINE,
                    GunAttachmentType::STOCK, GunAttachmentType::GRIP}) {
    Transform* mount = gun->MountFor(slot);
    // A gun may lack some mounts; only a gun with none of the five is reported, after the loop.
    if (!mount) continue;
    anyMount = true;
    // Attachments built into the model must fit the slot of the mount they hang under; one gun can
    // yield several of these messages.
    for (GunAttachment* a : mount->gameObject().GetComponentsInChildren<GunAttachment>(true))
      if (a->type != slot) report("a built-in attachment of another slot under the " + mount->gameObject().name);
  }
  if (!anyMount) report("no attachment mount");
  auto knownAttachment = [&](const std::string& id) {
    return std::any_of(catalogue.attachmentEntries.begin(), catalogue.attachmentEntries.end(),
                       [&](auto& e) { return e.id == id; });
  };
  // Both lists must name ids that exist among the attachment rows; an empty list passes.
  for (const Ids* list : {&gun->attachmentWhiteList, &gun->attachmentBlackList})
    for (const std::string& id : *list)
      if (!knownAttachment(id)) report("its attachment list names \"" + id + "\", which no attachment row has");
}

void CheckAttachment(const PrefabFactory& catalogue, const PrefabFactory::PrefabEntry& row, const Reporter& report) {
  Model model(row.gameObject);
  GunAttachment* a = model.get() ? model.get()->GetComponent<GunAttachment>() : nullptr;
  if (!a) return report("no GunAttachment component on the model");
  if (a->id != row.id) report("the model's id is \"" + a->id + "\"");
  const auto& o = catalogue.organizedEntries;
  // The same cross-check as for gun types: the slot list that holds the id must agree with the
  // slot stored on the model. Slots are printed as numbers.
  for (auto slot : {GunAttachmentType::OPTIC, GunAttachmentType::MUZZLE, GunAttachmentType::MAGAZINE,
                    GunAttachmentType::STOCK, GunAttachmentType::GRIP})
    if (Listed(o.AttachmentIdsForSlot(slot), row.id) && a->type != slot)
      report(Str("listed for slot ", int(slot), " but the model's slot is ", int(a->type)));
  if (!Finite({a->damageModifier, a->rateOfFireModifier, a->accuracyModifier}))
    report("a modifier is not a finite number");
}

void CheckHead(const PrefabFactory& catalogue, const PrefabFactory::PrefabEntry& row, const Reporter& report) {
  Model model(row.gameObject);
  Head* head = model.get() ? model.get()->GetComponent<Head>() : nullptr;
  if (!head) return report("no Head component on the model");
  if (head->id != row.id) report("the model's id is \"" + head->id + "\"");
  if (ClothingId(catalogue, row.id)) report("its id is also a clothing id");
  // The normal and the shooting model are tested separately, so a head that lacks both gets two
  // messages.
  if (!head->NormalTransform()) report("no normal head model");
  if (!head->ShootingTransform()) report("no shooting head model");
  const Color& c = head->skinColor;
  if (!Finite({c.r, c.g, c.b, c.a})) report("the skin colour is not finite");
}

// Looked up by exact name at any depth, so renaming one of these nodes in a model shows up here as
// a missing node.
constexpr const char* kRigNodes[] = {"Bip001",        "Bip001 R Finger0", "Bip001 L Finger0", "Bip001 L Foot",
                                     "Bip001 R Foot", "arm_right_female", "arm_right_pivot",  "tolvane"};
constexpr const char* kRagdollNodes[] = {"Bip001 L Foot",    "Bip001 R Foot",    "tolvane",
                                         "Bip001 L Finger0", "Bip001 R Finger0", "Bip001"};

void CheckBody(const PrefabFactory& catalogue, const TemplateRef& t, const Reporter& report) {
  Model model(t);
  Body* body = model.get() ? model.get()->GetComponent<Body>() : nullptr;
  if (!body) return report("no Body component on the model");
  if (body->id.empty()) report("no id");
  if (ClothingId(catalogue, body->id)) report("its id \"" + body->id + "\" is also a clothing id");
  Transform* root = &model.get()->transform();
  for (const char* node : kRigNodes)
    if (!Body::FindDeepChild(root, node)) report(Str("no node \"", node, "\""));
  // A missing hand was already reported by the loop above, so here it is passed over.
  if (Transform* hand = Body::FindDeepChild(root, "Bip001 R Finger0"); hand && hand->childCount() == 0)
    report("\"Bip001 R Finger0\" has no child for the aim pivot");
  if (!body->headPivot) report("no head pivot");
  if (!body->bodyPivot) report("no body pivot");
  if (!body->legsPivot) report("no legs pivot");
  // The animator must sit on the model's top object; one on a child is not found by this call.
  Animator* anim = model.get()->GetComponent<Animator>();
  if (!anim || !anim->controller) report("no animator with a controller");
}

void CheckRagdoll(const TemplateRef& t, const Reporter& report) {
  Model model(t);
  if (!model.get()) return report("no model");
  for (const char* node : kRagdollNodes) {
    Transform* n = Body::FindDeepChild(&model.get()->transform(), node);
    // A missing node and a node without a body get different messages. The rigid body must be on
    // the named node itself.
    if (!n) report(Str("no node \"", node, "\""));
    else if (!n->GetComponent<Rigidbody>()) report(Str("node \"", node, "\" has no rigid body"));
  }
}

// The data checker runs this on the catalogue the first scene names.
[[maybe_unused]] const bool registered = SceneLoader::AddDataCheck([](std::vector<std::string>& problems) {
  // The catalogue is a component and needs an object to live on; this one is destroyed after the
  // check has finished reading it.
  GameObject* host = GameObject::Create("ModelCheck");
  auto* catalogue = host->AddComponent<PrefabFactory>();
  std::vector<std::string> errors;
  // If loading fails, only the load errors are passed on and no model is inspected.
  if (catalogue->LoadCatalogue("catalogue.json", &errors)) ModelCheck::Run(*catalogue, problems);
  else
    for (auto& e : errors) problems.push_back("catalogue.json: " + e);
  Object::DestroyImmediate(host);
});

}  // namespace

void ModelCheck::Run(const PrefabFactory& catalogue, std::vector<std::string>& problems) {
  for (const auto& row : catalogue.weaponEntries) CheckGun(catalogue, row, Reporter{problems, "gun " + row.id});
  for (const auto& row : catalogue.attachmentEntries)
    CheckAttachment(catalogue, row, Reporter{problems, "attachment " + row.id});
  for (const auto& row : catalogue.headEntries) CheckHead(catalogue, row, Reporter{problems, "head " + row.id});
  // An unset body template is skipped silently, unlike the ragdoll below, whose absence is a
  // problem. Bodies have no row id, so the template path labels their messages.
  for (const TemplateRef* t :
       {&catalogue.tolvane, &catalogue.tolvaneRandom, &catalogue.maleBody, &catalogue.femaleBody})
    if (*t) CheckBody(catalogue, *t, Reporter{problems, "body " + (*t)->path});
  if (catalogue.ragdollPrefab) CheckRagdoll(catalogue.ragdollPrefab, Reporter{problems, "ragdoll"});
  else problems.push_back("ragdoll: the catalogue names none");
}

}  // namespace game
