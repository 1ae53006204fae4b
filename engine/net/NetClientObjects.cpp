// Network objects of one client: the id table, Instantiate on the sender and on the receivers,
// and network destroy.
#include <algorithm>
#include <climits>

#include "engine/core/StringUtil.h"
#include "engine/net/NetworkView.h"
#include "engine/net/detail/NetClientImpl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace engine::detail {

// One stack for all clients of the process, since an Awake can Instantiate again. It holds
// pointers to contexts local to Create and RunCreate, so each push needs its pop before that
// function returns.
std::vector<CreateContext*>& CreateStack() {
  static std::vector<CreateContext*> stack;
  return stack;
}

void NetClientImpl::Bind(NetworkView* v) { bound.insert(v); }

void NetClientImpl::Unbind(NetworkView* v) {
  Unregister(v);
  bound.erase(v);
}

// Registering the same view under the same id again succeeds. An entry under an earlier id is not
// removed, and Unregister looks at the current viewId_, so a view that changes its number has to
// be unregistered first.
bool NetClientImpl::Register(NetworkView* v, int id) {
  if (id == 0) return false;
  auto [it, inserted] = views.emplace(id, v);
  if (!inserted && it->second != v) {
    Error(Str("view id ", id, " is already taken here by ", it->second->gameObject().name));
    return false;
  }
  v->viewId_ = id;
  return true;
}

// The pointer is compared as well, so a view whose id now belongs to another one cannot evict it.
void NetClientImpl::Unregister(NetworkView* v) {
  auto it = views.find(v->viewId_);
  if (it != views.end() && it->second == v) views.erase(it);
}

// Each owner has a block of kIdsPerActor numbers: owner 2 at sequence 5 gets 2 * kIdsPerActor + 5.
// The sequence moves on with each try and wraps to `first`, passing over ids still registered. 0
// means the owner is out of range or the block is full.
int NetClientImpl::AllocateViewId(int owner) {
  // The upper bound keeps base + seq within an int.
  if (owner < 0 || owner >= INT_MAX / kIdsPerActor) return 0;
  const int base = owner * kIdsPerActor;
  const int first = owner == 0 ? kFirstRoomObjectId : 1;
  int& seq = nextSeq.try_emplace(owner, first).first->second;
  for (int tries = 0; tries < kIdsPerActor; ++tries) {
    int id = base + seq;
    seq = seq + 1 >= kIdsPerActor ? first : seq + 1;
    if (!views.count(id)) return id;
  }
  return 0;
}

namespace {
void WriteCreate(ByteWriter& w, const CreateContext& ctx) {
  w.U8(static_cast<std::uint8_t>(MsgKind::Create));
  w.Str(ctx.path);
  w.F32(ctx.position.x);
  w.F32(ctx.position.y);
  w.F32(ctx.position.z);
  w.F32(ctx.rotation.x);
  w.F32(ctx.rotation.y);
  w.F32(ctx.rotation.z);
  w.F32(ctx.rotation.w);
  w.VarI32(ctx.group);
  w.VarI32(ctx.owner);
  w.VarU32(static_cast<std::uint32_t>(ctx.ids.size()));
  for (int id : ctx.ids) w.VarI32(id);
}
}  // namespace

// Every view of an Instantiate is constructed before any Awake runs, so by the time anything
// can send (or the call returns) the id list is complete: the create message goes out first.
void NetClientImpl::FinalizeCreates() {
  // Outermost first, so an object made inside another's Awake is announced after the outer one.
  // Contexts of RunCreate have allocate off and are passed over, so a received object is not
  // announced again.
  for (CreateContext* ctx : CreateStack()) {
    if (ctx->client != this || !ctx->allocate || ctx->finalized) continue;
    ctx->finalized = true;
    if (offline || !inRoom || ctx->ids.empty()) continue;
    Outbound o;
    o.kind = MsgKind::Create;
    o.route = Route::Others;
    o.buffered = true;
    o.viewId = ctx->ids.front();
    o.viewIds = ctx->ids;
    o.ownerActor = ctx->owner;
    o.timestamp = Now();
    ByteWriter w;
    WriteCreate(w, *ctx);
    o.bytes = std::move(w.bytes());
    // Counted and pushed here directly, because QueueOutgoing itself begins by calling this
    // function.
    stats.bytesSent += static_cast<long>(o.bytes.size());
    outgoing.push_back(std::move(o));
  }
}

GameObject* NetClientImpl::Create(std::string_view path, const Vector3& pos, const Quaternion& rot, int group,
                                  bool roomObject) {
  const std::string what = "Instantiate " + std::string(path);
  if (!inRoom) {
    Error(what + ": not in a room");
    return nullptr;
  }
  if (roomObject && !IsMaster()) {
    Error(what + ": only the master client creates room objects");
    return nullptr;
  }
  TemplateRef t = Templates::Load(path);
  if (!t) {
    Error(what + ": no such template");
    return nullptr;
  }
  FinalizeCreates();
  CreateContext ctx;
  ctx.client = this;
  ctx.owner = roomObject ? 0 : localActor();
  ctx.group = group;
  ctx.path = std::string(path);
  ctx.position = pos;
  ctx.rotation = rot;
  CreateStack().push_back(&ctx);
  GameObject* g;
  {
    NetClient::Scope scope(self);
    g = engine::Instantiate(t, pos, rot);
  }
  // Covers an Awake that sent nothing. It has to come before the pop, as only contexts on the
  // stack are seen.
  FinalizeCreates();
  CreateStack().pop_back();
  if (!g) return nullptr;
  if (ctx.claimed.empty()) {
    Error(what + ": the template has no NetworkView");
    Object::DestroyImmediate(g);
    return nullptr;
  }
  // The first view id names the whole object: DestroyObject and RunDestroy look the root up by it,
  // and RunCreate stores its copy under the same number.
  instantiated[ctx.ids.front()] = {Ref<GameObject>(g), ctx.owner};
  return g;
}

void NetClientImpl::RunCreate(const std::uint8_t* data, std::size_t size, int sender) {
  ByteReader r(data, size);
  std::uint8_t kind;
  CreateContext ctx;
  std::uint32_t n = 0;
  bool ok = r.U8(kind) && r.Str(ctx.path) && r.F32(ctx.position.x) && r.F32(ctx.position.y) && r.F32(ctx.position.z) &&
            r.F32(ctx.rotation.x) && r.F32(ctx.rotation.y) && r.F32(ctx.rotation.z) && r.F32(ctx.rotation.w) &&
            r.VarI32(ctx.group) && r.VarI32(ctx.owner) && r.VarU32(n);
  // An id takes at least one byte, so a count above the bytes left cannot be true: 5 ids with 3
  // bytes left are refused before the list grows.
  if (ok && n > 0 && n <= r.remaining()) {
    for (std::uint32_t i = 0; ok && i < n; ++i) {
      std::int32_t id;
      ok = r.VarI32(id) && id != 0;
      ctx.ids.push_back(id);
    }
  } else {
    ok = false;
  }
  if (!ok) {
    Error(Str("a create message from player ", sender, " does not decode"));
    return;
  }
  // All ids are tested before anything is built, so a clash leaves no half-registered object.
  for (int id : ctx.ids)
    if (views.count(id)) {
      Error(Str("create of ", ctx.path, ": view id ", id, " is already taken here"));
      return;
    }
  TemplateRef t = Templates::Load(ctx.path);
  if (!t) {
    Error("create of " + ctx.path + ": no such template here");
    return;
  }
  ctx.client = this;
  ctx.allocate = false;
  CreateStack().push_back(&ctx);
  GameObject* g = engine::Instantiate(t, ctx.position, ctx.rotation);
  CreateStack().pop_back();
  if (!g) return;
  if (ctx.next != ctx.ids.size() || ctx.claimed.size() != ctx.ids.size())
    Error(Str("create of ", ctx.path, ": the sender's object has ", ctx.ids.size(), " views, this one ",
              ctx.claimed.size()));
  instantiated[ctx.ids.front()] = {Ref<GameObject>(g), ctx.owner};
}

// fromHere marks a request of this client: it needs the right to destroy, reports errors and tells
// the others. Without it (a received destroy, or cleanup) the object goes with no such check and
// no message.
bool NetClientImpl::DestroyObject(GameObject* g, bool fromHere) {
  if (!g) return false;
  // Only views in this client's table count, since other clients' copies share the World. A second
  // Destroy in the same frame finds none, as the first unregistered them.
  auto mine = [&](NetworkView* v) {
    auto it = views.find(v->viewId_);
    return v->client_ == &self && it != views.end() && it->second == v;
  };
  std::vector<NetworkView*> vs;
  for (NetworkView* v : g->GetComponentsInChildren<NetworkView>(true))
    if (mine(v)) vs.push_back(v);
  if (vs.empty()) {
    if (fromHere) Error("Destroy " + g->name + ": it has no network view of this client");
    return false;
  }
  if (fromHere && !IsMaster() && std::none_of(vs.begin(), vs.end(), [](NetworkView* v) { return v->isMine(); })) {
    Error("Destroy " + g->name + ": only its owner or the master client may destroy it");
    return false;
  }
  const int inst = vs.front()->instantiationId_;
  // Asked for any part of an instantiated object, it takes the whole: the root recorded for that
  // instantiation replaces g.
  GameObject* root = g;
  if (auto it = instantiated.find(inst); inst && it != instantiated.end() && it->second.root)
    root = it->second.root.get();
  std::vector<int> ids;
  for (NetworkView* v : root->GetComponentsInChildren<NetworkView>(true))
    if (mine(v)) {
      ids.push_back(v->viewId_);
      Unregister(v);
    }
  if (inst) instantiated.erase(inst);
  std::erase_if(offlineBuffered,
                [&](const Buffered& b) { return std::find(ids.begin(), ids.end(), b.viewId) != ids.end(); });
  Object::Destroy(root);
  if (fromHere && !offline && inRoom && !ids.empty()) {
    Outbound o;
    o.kind = MsgKind::Destroy;
    o.route = Route::Others;
    o.viewId = inst ? inst : ids.front();
    o.viewIds = ids;
    ByteWriter w;
    w.U8(static_cast<std::uint8_t>(MsgKind::Destroy));
    // Both numbers go out: receivers look for the instantiation first and fall back to the view
    // id, which is what finds an object with inst 0.
    w.VarI32(inst);
    w.VarI32(ids.front());
    o.bytes = std::move(w.bytes());
    QueueOutgoing(std::move(o));
  }
  return true;
}

void NetClientImpl::RunDestroy(const std::uint8_t* data, std::size_t size) {
  ByteReader r(data, size);
  std::uint8_t kind;
  std::int32_t inst, first;
  if (!r.U8(kind) || !r.VarI32(inst) || !r.VarI32(first)) {
    Error("a destroy message does not decode");
    return;
  }
  // Not finding the object is no error, as it may be gone here already.
  GameObject* root = nullptr;
  if (auto it = instantiated.find(inst); inst && it != instantiated.end()) root = it->second.root.get();
  if (!root)
    if (auto it = views.find(first); it != views.end()) root = &it->second->gameObject();
  if (root) DestroyObject(root, false);
}

void NetClientImpl::DestroyOwnedBy(int actor) {
  // DestroyObject erases from `instantiated`, so the roots are copied out before any is destroyed.
  // The last erase removes entries whose root was already gone.
  std::vector<Ref<GameObject>> roots;
  for (auto& [id, inst] : instantiated)
    if (inst.owner == actor) roots.push_back(inst.root);
  for (auto& r : roots)
    if (GameObject* g = r.get()) DestroyObject(g, false);
  std::erase_if(instantiated, [&](const auto& kv) { return kv.second.owner == actor; });
}

void NetClientImpl::DestroyAllInstantiated() {
  // Copied out for the same reason as in DestroyOwnedBy, but room objects (owner 0) go too.
  std::vector<Ref<GameObject>> roots;
  for (auto& [id, inst] : instantiated) roots.push_back(inst.root);
  for (auto& r : roots)
    if (GameObject* g = r.get()) DestroyObject(g, false);
  instantiated.clear();
}

}  // namespace engine::detail
