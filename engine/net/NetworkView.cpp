// Network views: taking an id (from an Instantiate in progress, from scene data or from code),
// ownership, and handing encoded calls to their client.
#include "engine/net/NetworkView.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/StringUtil.h"
#include "engine/net/Rpc.h"
#include "engine/net/detail/NetClientImpl.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(NetworkView);

namespace detail {

namespace {
// One pool per thread, so borrowing needs no lock.
std::vector<std::unique_ptr<ByteWriter>>& ScratchPool() {
  thread_local std::vector<std::unique_ptr<ByteWriter>> pool;
  return pool;
}
// The writer leaves the pool as a raw pointer, and ~ScratchWriter takes it back into ownership.
// The pool therefore grows only to the largest number borrowed at once.
ByteWriter& TakeScratch() {
  auto& pool = ScratchPool();
  if (pool.empty()) return *new ByteWriter();
  ByteWriter* w = pool.back().release();
  pool.pop_back();
  return *w;
}
}  // namespace

ScratchWriter::ScratchWriter() : w(TakeScratch()) {}

ScratchWriter::~ScratchWriter() {
  // Emptied before it goes back, because WriteRpcHeader appends and expects to start the message.
  w.Clear();
  ScratchPool().emplace_back(&w);
}

void WriteRpcHeader(ByteWriter& w, int viewId, std::string_view method) {
  w.U8(static_cast<std::uint8_t>(MsgKind::Call));
  w.VarU32(static_cast<std::uint32_t>(viewId));
  std::uint16_t id = RpcNames::Find(method);
  w.VarU32(id);
  // Id 0 tells the receiver that the name follows as text; otherwise the number alone stands for
  // it.
  if (id == 0) w.Str(method);
}

}  // namespace detail

// The scene field fills authoredId_, not viewId_, so an authored id has no effect until
// BindAuthoredId registers it.
void NetworkView::Describe(TypeBuilder& t) { t.Field("viewId", &NetworkView::authoredId_); }

NetworkView::NetworkView() {
  // The constructor takes no arguments, so an Instantiate in progress passes its client, owner and
  // ids through this stack; the innermost one is at the back.
  auto& stack = detail::CreateStack();
  detail::CreateContext* ctx = stack.empty() ? nullptr : stack.back();
  // With given ids {7, 8}, the first view built takes 7 and the second 8; a third finds none left
  // and is set up like a scene view. Views must be built in the same order on each client for the
  // ids to match.
  if (ctx && !ctx->finalized && (ctx->allocate || ctx->next < ctx->ids.size())) {
    detail::NetClientImpl& c = *ctx->client;
    client_ = &c.self;
    c.Bind(this);
    ownerActor_ = ctx->owner;
    group_ = ctx->group;
    sceneView_ = false;
    int id = ctx->allocate ? c.AllocateViewId(ctx->owner) : ctx->ids[ctx->next++];
    // The view stays bound to its client but has no id, and it is not added to the claimed list.
    if (id == 0) {
      c.Error("Instantiate " + ctx->path + ": no free view id");
      return;
    }
    // Stored before front() is read below, so the first allocated view finds its own id there.
    if (ctx->allocate) ctx->ids.push_back(id);
    instantiationId_ = ctx->ids.front();
    if (c.Register(this, id)) ctx->claimed.push_back(this);
  } else {
    client_ = &net::Client();
    detail::ImplOf(*client_).Bind(this);
  }
}

NetworkView::~NetworkView() {
  if (client_) detail::ImplOf(*client_).Unbind(this);
}

void NetworkView::Awake() { BindAuthoredId(); }

void NetworkView::BindAuthoredId() {
  // A scene load and Awake may both come here; the viewId_ test keeps an id already held,
  // including one given by Instantiate.
  if (viewId_ == 0 && authoredId_ != 0 && client_) detail::ImplOf(*client_).Register(this, authoredId_);
}

bool NetworkView::SetViewId(int id) {
  if (!client_) {
    Debug::LogError("net: SetViewId on a view whose client is gone");
    return false;
  }
  detail::NetClientImpl& c = detail::ImplOf(*client_);
  // Only a view the client's table still maps to this object counts as bound. The count() test
  // comes first because operator[] would insert an entry for a missing id.
  if (viewId_ != 0 && c.views.count(viewId_) && c.views[viewId_] == this) {
    c.Error(Str("SetViewId(", id, ") on ", gameObject().name, ": already view ", viewId_));
    return false;
  }
  if (id == 0) {
    c.Error("SetViewId(0) on " + gameObject().name + ": view ids are never 0");
    return false;
  }
  return c.Register(this, id);
}

NetPlayer NetworkView::owner() const {
  if (!client_ || ownerActor_ == 0) return {};
  return client_->FindPlayer(ownerActor_);
}

NetPlayer NetworkView::controller() const {
  if (!client_) return {};
  return ownerActor_ == 0 ? client_->masterClient() : owner();
}

bool NetworkView::isMine() const {
  if (!client_) return false;
  // Tested first because actor 0 marks a room object and is not a player's number.
  if (ownerActor_ == 0) return client_->isMasterClient();
  return ownerActor_ == client_->localActorNumber();
}

std::vector<NetObserved*> NetworkView::observed() const {
  std::vector<NetObserved*> out;
  // Component order is the order of values in the stream, so every client's copy needs the same
  // observed components in the same order.
  for (auto& c : gameObject().components())
    if (auto* o = dynamic_cast<NetObserved*>(c.get()); o && !c->destroyPending()) out.push_back(o);
  return out;
}

// A non-null player selects that one receiver, and Rpc then passes All as a filler target. The
// bytes belong to the caller's ScratchWriter and are cleared when Rpc returns, so anything kept
// longer has to be a copy.
bool NetworkView::SendEncoded(std::string_view method, RpcTarget target, const NetPlayer* player,
                              const ByteWriter& bytes) {
  if (!client_) {
    Debug::LogError(Str("net: call ", method, " on view ", viewId_, ": its client is gone"));
    return false;
  }
  return detail::ImplOf(*client_).SendCall(*this, method, target, player, bytes);
}

}  // namespace engine
