/*
 * Owns the game objects and takes behaviours through Awake, OnEnable, Start, the per-frame hooks,
 * OnDisable and OnDestroy. objects_ holds the ownership, behaviours_ lists raw pointers by place,
 * and hookSlots_ holds places in that list. Destruction leaves null entries so that places stay
 * valid under a running phase; Compact later closes the gaps and renumbers. Destroy only marks and
 * queues, and EndOfFramePhase carries the queue out before it runs a requested scene load.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Check.h"
#include "engine/core/Time.h"

namespace engine {

std::vector<std::unique_ptr<GameObject>> World::objects_;
std::vector<World::Slot> World::behaviours_;
std::vector<std::uint32_t> World::hookSlots_[3];
std::vector<Ref<Behaviour>> World::startQueue_;
std::vector<Object*> World::destroyQueue_;
std::vector<World::Delayed> World::delayed_;
std::function<void()> World::pendingLoad_;
int World::loadDepth_ = 0;
// Objects made without a parent are stamped with this number; -1 is kept for those that outlive
// scene loads.
int World::activeScene_ = 1;
bool World::needsCompact_ = false;
int World::iterating_ = 0;

void Object::Destroy(Object* object, float delay) { World::Destroy(object, delay); }
void Object::DestroyImmediate(Object* object) { World::DestroyImmediate(object); }
void Object::DontDestroyOnLoad(Object* object) { World::DontDestroyOnLoad(object); }

GameObject* World::CreateObject(std::string name, Transform* parent) {
  std::unique_ptr<GameObject> g(new GameObject());
  g->name = std::move(name);
  // A child takes its parent's scene, so one made under a kept object (-1) is kept as well.
  g->scene_ = parent ? parent->gameObject().scene_ : activeScene_;
  GameObject* raw = g.get();
  raw->objectIndex_ = objects_.size();
  objects_.push_back(std::move(g));
  // Must come before the parent links below, which go through transform_.
  raw->AddComponent<Transform>();
  if (parent) {
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
    ++Transform::hierarchyCounter_;
    raw->transform_->uiNode_ = parent->uiNode_;
    parent->MarkUiChanged();
    raw->SetActiveInHierarchy(parent->gameObject().activeInHierarchy());
  }
  return raw;
}

std::vector<GameObject*> World::Roots() {
  std::vector<GameObject*> out;
  for (auto& g : objects_)
    if (g && !g->transform().parent() && !g->destroyPending()) out.push_back(g.get());
  return out;
}

namespace {
constexpr std::uint8_t kListedHooks[3] = {BehaviourHooks::Update, BehaviourHooks::FixedUpdate,
                                          BehaviourHooks::LateUpdate};
// Gives the place of a hook in kListedHooks, which is also its place in hookSlots_; the two orders
// must agree.
template <std::uint8_t Hook>
constexpr std::size_t HookList() {
  static_assert(Hook == BehaviourHooks::Update || Hook == BehaviourHooks::FixedUpdate ||
                Hook == BehaviourHooks::LateUpdate);
  return Hook == BehaviourHooks::Update ? 0 : Hook == BehaviourHooks::FixedUpdate ? 1 : 2;
}
}  // namespace

// New behaviours go at the end, so each list in hookSlots_ stays in rising order. RunHook relies
// on that to stop early.
void World::RegisterBehaviour(Behaviour* b) {
  b->listIndex_ = behaviours_.size();
  behaviours_.push_back({b, b->hooks_});
  for (std::size_t h = 0; h < 3; ++h)
    if (b->hooks_ & kListedHooks[h]) hookSlots_[h].push_back(static_cast<std::uint32_t>(b->listIndex_));
}

void World::RebuildHookSlots() {
  for (std::size_t h = 0; h < 3; ++h) {
    hookSlots_[h].clear();
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
      if (behaviours_[i].hooks & kListedHooks[h]) hookSlots_[h].push_back(static_cast<std::uint32_t>(i));
  }
}

void World::Wake(Behaviour& b) {
  if (b.awoken_) return;
  // Set before the call, so an Awake that leads back here does not run twice.
  b.awoken_ = true;
  b.Awake();
}

// onEnableCalled_ pairs the callbacks: OnEnable can't repeat until Deactivated has cleared it, and
// OnDisable runs only after an OnEnable. Start is queued on activation but not promised, since
// StartPhase checks the state again.
void World::Activated(Behaviour& b) {
  if (b.onEnableCalled_ || b.destroyPending()) return;
  b.onEnableCalled_ = true;
  b.OnEnable();
  if (!b.started_) QueueStart(b);
}

void World::Deactivated(Behaviour& b) {
  if (!b.onEnableCalled_) return;
  b.onEnableCalled_ = false;
  b.OnDisable();
}

void World::QueueStart(Behaviour& b) {
  if (b.startQueued_) return;
  b.startQueued_ = true;
  startQueue_.emplace_back(&b);
}

void World::BeginLoad() { ++loadDepth_; }

void World::EndLoad(const std::vector<GameObject*>& roots) {
  MF_CHECK(loadDepth_ > 0, "World::EndLoad without a matching BeginLoad");
  --loadDepth_;
  // Only the outermost EndLoad wakes anything, and only under the roots it was given; an inner one
  // just lowers the depth.
  if (loadDepth_ > 0) return;
  // Pre-order, so a parent wakes before its children, as in the file.
  std::vector<Ref<GameObject>> order;
  std::function<void(GameObject&)> collect = [&](GameObject& g) {
    order.emplace_back(&g);
    for (Transform* c : g.transform().children()) collect(c->gameObject());
  };
  for (GameObject* r : roots) collect(*r);
  // Held as Refs because an Awake or OnEnable run here may destroy objects later in the list.
  for (auto& ref : order) {
    GameObject* g = ref.get();
    if (!g || !g->activeInHierarchy() || g->destroyPending()) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& cr : comps) {
      auto* b = dynamic_cast<Behaviour*>(cr.get());
      // Asked again for each component, since an earlier one's Awake may have switched the object
      // off.
      if (!b || !g->activeInHierarchy()) continue;
      Wake(*b);
      if (b->enabled_ && g->activeInHierarchy()) Activated(*b);
    }
  }
}

void World::StartPhase() {
  // Starts may create behaviours whose own Start belongs to this same phase.
  for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
    // Taken out whole, so behaviours queued by a Start land in a fresh list for the next round.
    // After 64 rounds the rest wait for the next StartPhase, which keeps an endless chain of
    // Starts from hanging the frame.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : queue) {
      Behaviour* b = r.get();
      if (!b) continue;
      // Cleared before the checks: a behaviour that is disabled now is dropped from the queue, and
      // its next activation can queue it again.
      b->startQueued_ = false;
      if (b->started_ || !b->isActiveAndEnabled()) continue;
      b->started_ = true;
      b->Start();
    }
  }
}

template <std::uint8_t Hook, class Call>
void World::RunHook(Call call) {
  // While this is above zero DestroyImmediate does not compact, so the places read below keep
  // their meaning.
  ++iterating_;
  const std::size_t n = behaviours_.size();  // behaviours added now wait for their Start
  // Read by place each time: a call may add behaviours, which grows both lists.
  const std::vector<std::uint32_t>& slots = hookSlots_[HookList<Hook>()];
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const std::size_t i = slots[k];
    // Places rise, so the first one at or past n means the rest are new too. With n = 5 and slots
    // 0, 3, 5, the behaviour at 5 waits for a later pass.
    if (i >= n) break;
    // The behaviours lie scattered on the heap: ask for one a few slots on while this one runs,
    // and for the slot that names the one after it. Every place listed is one of behaviours_,
    // so it may be read ahead whether or not this pass reaches it.
    if (const std::size_t m = slots.size(); k + 8 < m) {
      __builtin_prefetch(&behaviours_[slots[k + 8]]);
      __builtin_prefetch(behaviours_[slots[k + 4]].behaviour);
    } else if (k + 4 < m) {
      __builtin_prefetch(behaviours_[slots[k + 4]].behaviour);
    }
    Behaviour* b = behaviours_[i].behaviour;
    // A behaviour destroyed earlier in this pass has left a null here.
    if (!b) continue;
    // Every flag read here lives in the behaviour itself: one object per slot, not two.
    if (b->started_ && b->enabled_ && !b->destroyPending() && b->ownerActive_) call(*b);
  }
  --iterating_;
}

void World::FixedUpdatePhase() {
  RunHook<BehaviourHooks::FixedUpdate>([](Behaviour& b) { b.FixedUpdate(); });
}
void World::UpdatePhase() {
  RunHook<BehaviourHooks::Update>([](Behaviour& b) { b.Update(); });
}
void World::LateUpdatePhase() {
  RunHook<BehaviourHooks::LateUpdate>([](Behaviour& b) { b.LateUpdate(); });
}

namespace {
// Works on a copy of Refs, because a callback may add behaviours, which can reallocate the list,
// or destroy ones not yet reached. Behaviours added during the broadcast don't get it.
template <class List, class F>
void ForEachLiveBehaviour(const List& list, F f) {
  std::vector<Ref<Behaviour>> copy;
  for (auto& s : list)
    if (s.behaviour) copy.emplace_back(s.behaviour);
  for (auto& r : copy)
    if (Behaviour* b = r.get(); b && !b->destroyPending()) f(*b);
}
}  // namespace

void World::BroadcastApplicationQuit() {
  ForEachLiveBehaviour(behaviours_, [](Behaviour& b) {
    if (b.isActiveAndEnabled()) b.OnApplicationQuit();
  });
}
void World::BroadcastApplicationPause(bool paused) {
  ForEachLiveBehaviour(behaviours_, [&](Behaviour& b) {
    if (b.isActiveAndEnabled()) b.OnApplicationPause(paused);
  });
}
void World::BroadcastApplicationFocus(bool focused) {
  ForEachLiveBehaviour(behaviours_, [&](Behaviour& b) {
    if (b.isActiveAndEnabled()) b.OnApplicationFocus(focused);
  });
}

// Flags the whole subtree without calling any hook. RunHook and Activated skip flagged behaviours
// from then on, while OnDisable and OnDestroy wait for DestroyNow.
void World::MarkForDestroy(GameObject& g) {
  g.destroyPending_ = true;
  for (auto& c : g.components_) c->destroyPending_ = true;
  g.transform().MarkUiChanged();
  for (Transform* child : g.transform().children()) MarkForDestroy(child->gameObject());
}

void World::Destroy(Object* object, float delay) {
  if (!object || object->destroyPending_) return;
  // A delayed object is not marked and runs on as usual: at time 10 with delay 2 it is due at 12,
  // and EndOfFramePhase then calls Destroy again with no delay.
  if (delay > 0) {
    delayed_.push_back({Ref<Object>(object), Time::time + delay});
    return;
  }
  if (auto* t = dynamic_cast<Transform*>(object)) object = &t->gameObject();  // a Transform can't go alone
  if (auto* g = dynamic_cast<GameObject*>(object)) MarkForDestroy(*g);
  else object->destroyPending_ = true;
  if (auto* c = dynamic_cast<Component*>(object)) c->transform().MarkUiChanged();
  destroyQueue_.push_back(object);
}

void World::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* t = dynamic_cast<Transform*>(object)) object = &t->gameObject();
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    MarkForDestroy(*g);
    DestroyNow(*g);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    c->destroyPending_ = true;
    DestroyComponentNow(*c);
  }
  // Inside a phase the null entries stay until a later Compact, as moving slots would make the
  // walk skip or repeat behaviours.
  if (iterating_ == 0) Compact();
}

void World::DontDestroyOnLoad(Object* object) {
  GameObject* g = dynamic_cast<GameObject*>(object);
  if (!g)
    if (auto* c = dynamic_cast<Component*>(object)) g = &c->gameObject();
  if (!g) return;
  // Works from the root, because scene loads pick what leaves by the scene_ of root objects.
  GameObject& root = g->transform().root().gameObject();
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o.scene_ = -1;
    for (Transform* c : o.transform().children()) mark(c->gameObject());
  };
  mark(root);
}

// Disables, then tells every behaviour of the subtree it is going, then frees it.
void World::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& g) {
    subtree.push_back(&g);
    for (Transform* c : g.transform().children()) collect(c->gameObject());
  };
  collect(root);
  // Two passes: the whole subtree is disabled before the first OnDestroy runs, and OnDestroy goes
  // only to behaviours that had their Awake.
  for (GameObject* g : subtree)
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        Deactivated(*b);
        b->StopAllCoroutines();
      }
  for (GameObject* g : subtree)
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) {
        b->OnDestroy();
        b->StopAllCoroutines();  // OnDestroy may have started one
      }
  if (Transform* p = root.transform().parent()) {
    p->MarkUiChanged();
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root.transform()), sib.end());
    ++Transform::hierarchyCounter_;
    root.transform_->parent_ = nullptr;
    root.transform_->cached_ = 0;
  }
  for (GameObject* g : subtree) {
    // Slots are nulled, not erased, so the listIndex_ of other behaviours stays right until
    // Compact.
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours_[b->listIndex_].behaviour = nullptr;
    g->transform_->children_.clear();
  }
  needsCompact_ = true;
  ++GameObject::componentsCounter_;
  // Children were created after their parents: free them first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) objects_[(*it)->objectIndex_].reset();
}

void World::DestroyComponentNow(Component& c) {
  if (dynamic_cast<Transform*>(&c)) return;
  GameObject& g = c.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    Deactivated(*b);
    b->StopAllCoroutines();
    if (b->awoken_) b->OnDestroy();
    b->StopAllCoroutines();
    behaviours_[b->listIndex_].behaviour = nullptr;
    needsCompact_ = true;
  }
  auto& list = g.components_;
  ++GameObject::componentsCounter_;
  g.transform().MarkUiChanged();
  // components_ and componentTypes_ run in parallel, so the same place is erased from both.
  for (std::size_t k = list.size(); k-- > 0;)
    if (list[k].get() == &c) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
      g.componentTypes_.erase(g.componentTypes_.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void World::Compact() {
  if (!needsCompact_) return;
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), [](const Slot& s) { return !s.behaviour; }),
                    behaviours_.end());
  // Closing gaps shifts places: from A, null, B, the behaviour B moves from 2 to 1. Both
  // listIndex_ and hookSlots_ must follow before anything uses them.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i].behaviour->listIndex_ = i;
  RebuildHookSlots();
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->objectIndex_ = i;
  needsCompact_ = false;
}

void World::EndOfFramePhase() {
  if (!delayed_.empty()) {
    // Entries still waiting on a live object move to the front; those due, or whose object is
    // already gone, go to the back and leave the list. An entry fires once time equals its due
    // value.
    auto due = std::stable_partition(delayed_.begin(), delayed_.end(),
                                     [](const Delayed& d) { return Time::time < d.due && d.object; });
    std::vector<Delayed> fire(due, delayed_.end());
    delayed_.erase(due, delayed_.end());
    for (auto& d : fire)
      if (Object* o = d.object.get()) Destroy(o, 0);
  }
  // Destroy hooks may destroy more; keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Freeing one object may free others in the same batch, such as a queued child of a queued
    // parent; their Refs then come back null and are skipped.
    std::vector<Ref<Object>> refs(queue.begin(), queue.end());
    for (auto& r : refs) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(*g);
      else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
    }
  }
  if (pendingLoad_) {
    // Emptied before the call, so a load requested by the load itself is kept for the next end of
    // frame.
    auto load = std::move(pendingLoad_);
    pendingLoad_ = nullptr;
    std::vector<Ref<GameObject>> leaving;
    for (GameObject* root : Roots())
      if (root->scene_ != -1) leaving.emplace_back(root);
    // Every leaving root is marked before the first is destroyed, so destroy hooks already see the
    // others as pending.
    for (auto& r : leaving) MarkForDestroy(*r);
    for (auto& r : leaving)
      if (r) DestroyNow(*r);
    // Raised before load(), so the root objects it creates belong to the new scene.
    ++activeScene_;
    Compact();  // scene-loaded listeners walk the object list
    load();
  }
  Compact();
}

// Holds one request: a second before the frame ends replaces the first.
void World::RequestSceneLoad(std::function<void()> load) { pendingLoad_ = std::move(load); }

void World::Clear() {
  // Freeing objects under a phase that is walking them would leave it reading freed memory.
  MF_CHECK(iterating_ == 0, "World::Clear called from inside a frame phase");
  std::vector<Ref<GameObject>> roots;
  for (GameObject* root : Roots()) roots.emplace_back(root);
  for (auto& r : roots) MarkForDestroy(*r);
  for (auto& r : roots)
    if (r) DestroyNow(*r);
  for (auto& g : objects_)
    if (g) DestroyNow(*g);  // whatever a destroy hook made on the way
  objects_.clear();
  // Queued starts, destroys and loads are dropped without running. activeScene_ is not reset.
  behaviours_.clear();
  for (auto& slots : hookSlots_) slots.clear();
  startQueue_.clear();
  destroyQueue_.clear();
  delayed_.clear();
  pendingLoad_ = nullptr;
  loadDepth_ = 0;
  needsCompact_ = false;
}

}  // namespace engine
