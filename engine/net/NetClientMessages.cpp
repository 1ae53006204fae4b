// Remote calls and state streams of one client: sending to the targets, running what arrives
// (in order, held while the queue is paused), and writing the owner's streams.
#include "engine/core/Debug.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetStream.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/net/detail/NetClientImpl.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {
bool IsBuffered(RpcTarget t) { return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered; }
bool ReachesSelf(RpcTarget t) { return t == RpcTarget::All || t == RpcTarget::AllBuffered; }
}  // namespace

bool NetClientImpl::SendCall(NetworkView& v, std::string_view method, RpcTarget target, const NetPlayer* player,
                             const ByteWriter& bytes) {
  // The id alone is not enough: Unregister leaves viewId_ on a view, so after a Destroy the view
  // still carries its number. The lookup must lead back to this very view or the call is refused.
  auto registered = views.find(v.viewId_);
  if (v.viewId_ == 0 || registered == views.end() || registered->second != &v) {
    Error(Str("call ", method, " on ", v.gameObject().name, ": the view has no id on this client"));
    return false;
  }
  if (!offline && !inRoom) {
    Error(Str("call ", method, " on view ", v.viewId_, ": not in a room"));
    return false;
  }
  ++stats.callsSent;
  if (player) {
    if (!*player || (inRoom && !PlayerOf(player->actorNumber()))) {
      Error(Str("call ", method, " on view ", v.viewId_, ": the target player is not in the room"));
      return false;
    }
    if (player->actorNumber() == localActor()) {
      DeliverLocal(bytes);
    } else if (!offline) {
      Outbound o;
      o.route = Route::Player;
      o.actor = player->actorNumber();
      o.viewId = v.viewId_;
      o.bytes = bytes.bytes();
      QueueOutgoing(std::move(o));
    }
    return true;
  }
  if (offline) {
    // Kept before it runs, so a buffered call sent from inside the called method lands behind this
    // one and the buffer stays in send order.
    if (IsBuffered(target)) offlineBuffered.push_back({v.viewId_, bytes.bytes()});
    if (target != RpcTarget::Others && target != RpcTarget::OthersBuffered) DeliverLocal(bytes);
    return true;
  }
  if (target == RpcTarget::MasterClient) {
    if (IsMaster()) {
      DeliverLocal(bytes);
    } else {
      Outbound o;
      o.route = Route::Master;
      o.viewId = v.viewId_;
      o.bytes = bytes.bytes();
      QueueOutgoing(std::move(o));
    }
    return true;
  }
  // When the call runs at once here, whatever the called method sends is queued ahead of this
  // message.
  if (ReachesSelf(target)) DeliverLocal(bytes);
  Outbound o;
  o.route = Route::Others;
  o.buffered = IsBuffered(target);
  o.viewId = v.viewId_;
  o.bytes = bytes.bytes();
  QueueOutgoing(std::move(o));
  return true;
}

// A call to this client runs inside the send unless the queue is paused or earlier calls to
// itself still wait; then it waits behind them, so calls always run in send order.
void NetClientImpl::DeliverLocal(const ByteWriter& bytes) {
  if (queueRunning && pendingLocal == 0) {
    NetClient::Scope scope(self);
    RunCall(bytes.bytes().data(), bytes.size(), localActor(), Now());
    return;
  }
  Inbound m;
  m.local = true;
  m.sender = localActor();
  m.timestamp = Now();
  // A copy, since the caller's writer need not live until Dispatch gets here. pendingLocal counts
  // such entries: raised here, lowered when Dispatch takes them out.
  m.bytes = bytes.bytes();
  ++pendingLocal;
  Push(std::move(m), true);
}

void NetClientImpl::QueueOutgoing(Outbound o) {
  // An Instantiate may still be running; its create message must go ahead of what its Awake sends,
  // or receivers would get a call for a view they do not have yet and ignore it.
  FinalizeCreates();
  if (o.timestamp == 0) o.timestamp = Now();
  stats.bytesSent += static_cast<long>(o.bytes.size());
  outgoing.push_back(std::move(o));
}

void NetClientImpl::SendOutgoing() {
  FinalizeCreates();
  if (!service || !connectedToService) {
    outgoing.clear();
    return;
  }
  // The list is emptied before the first Send, so anything queued meanwhile waits in a fresh list
  // for the next round and the loop never walks a growing vector.
  auto batch = std::move(outgoing);
  outgoing.clear();
  for (auto& o : batch) service->Send(*this, std::move(o));
}

void NetClientImpl::Dispatch() {
  // A handler that ends up here again must not start a nested loop, which would run later messages
  // in the middle of the current one.
  if (dispatching) return;
  dispatching = true;
  NetClient::Scope scope(self);
  // Both conditions are read again each turn: a handler that pauses the queue stops the loop after
  // its own message, and messages queued by a handler still run in this pass.
  while (queueRunning && !queue.empty()) {
    Entry e = std::move(queue.front());
    queue.pop_front();
    // Lowered even when the entry is then dropped for its session, or later self-calls would wait
    // behind nothing.
    if (e.message.local) --pendingLocal;
    // Entries of an earlier session are stale and dropped; those with session 0 run whatever the
    // session.
    if (e.session != 0 && e.session != session) continue;
    Process(e.message);
  }
  dispatching = false;
}

void NetClientImpl::Process(const Inbound& m) {
  if (m.apply) {
    m.apply(*this);
    return;
  }
  if (m.bytes.empty()) return;
  const std::uint8_t* p = m.bytes.data();
  const std::size_t n = m.bytes.size();
  switch (static_cast<MsgKind>(p[0])) {
    case MsgKind::Call: RunCall(p, n, m.sender, m.timestamp); break;
    case MsgKind::Stream: RunStream(p, n, m.sender, m.timestamp); break;
    case MsgKind::Create: RunCreate(p, n, m.sender); break;
    case MsgKind::Destroy: RunDestroy(p, n); break;
    default: Error(Str("a message of unknown kind ", int(p[0]), " from player ", m.sender));
  }
}

void NetClientImpl::RunCall(const std::uint8_t* data, std::size_t size, int sender, std::uint32_t timestamp) {
  ByteReader r(data, size);
  std::uint8_t kind;
  std::uint32_t viewBits, nameId;
  std::string unknownName;
  // nameId 0 means the name itself follows as text; other ids must fit 16 bits, so 0x10001 is
  // refused instead of being cut to 1 by the casts below.
  if (!r.U8(kind) || !r.VarU32(viewBits) || !r.VarU32(nameId) || nameId > 0xFFFF ||
      (nameId == 0 && !r.Str(unknownName))) {
    ++stats.callsRejected;
    Error(Str("a call from player ", sender, " does not decode"));
    return;
  }
  const int viewId = static_cast<int>(viewBits);
  auto found = views.find(viewId);
  if (found == views.end()) {
    // Normal in a room: the object may be gone here, or not made yet.
    ++stats.callsIgnored;
    Debug::LogVerbose(Str("net: call for view ", viewId, ", which this client does not have, ignored"));
    return;
  }
  const std::string& name = nameId ? RpcNames::Name(static_cast<std::uint16_t>(nameId)) : unknownName;
  NetworkView* view = found->second;
  // The called method may destroy the object, so the loop goes through this reference and stops
  // once it is gone. The raw view pointer is used afterwards only when no component took the call,
  // so no called method has run.
  Ref<GameObject> object(&view->gameObject());
  NetMessageInfo info;
  info.sender = PlayerOf(sender);
  info.serverTimestamp = timestamp;
  info.timestamp = timestamp / 1000.0;
  info.viewId = viewId;
  const std::uint8_t* args = r.position();
  const std::size_t argsSize = r.remaining();
  int receivers = 0;
  bool failed = false;
  // Components may come and go during a call: walk by index and look again each step.
  for (std::size_t i = 0; nameId != 0; ++i) {
    GameObject* g = object.get();
    if (!g || i >= g->components().size()) break;
    Component* c = g->components()[i].get();
    if (c->destroyPending()) continue;
    const RpcTable* table = c->type().FindExtension<RpcTable>();
    const RpcMethod* m = table ? table->Find(static_cast<std::uint16_t>(nameId)) : nullptr;
    if (!m) continue;
    // A fresh reader per component: two components with the same remote call each decode the
    // arguments from the first byte.
    ByteReader ar(args, argsSize);
    NetValuesReader values(ar, &self);
    std::string err;
    ++receivers;
    if (!values.valid()) err = values.error();
    if (!err.empty() || !m->invoke(*c, values, info, err)) {
      failed = true;
      ++stats.callsRejected;
      Error(Str("call ", name, " on view ", viewId, " (", c->type().name, " on ", c->gameObject().name,
                ") rejected: ", err));
    }
  }
  // nameId 0 skips the loop, so a spelled-out name lands here and is reported with its text.
  // callsRun goes up once per message however many components ran it, callsRejected once for each
  // component that failed.
  if (receivers == 0) {
    ++stats.callsRejected;
    Error(Str("call ", name, " on view ", viewId, " (", view->gameObject().name,
              "): no component of the object has a remote call of that name"));
  } else if (!failed) {
    ++stats.callsRun;
  }
}

void NetClientImpl::WriteStreams() {
  // References are gathered first because OnNetSerializeView may create or destroy objects, which
  // would change `views` under a running loop. A view destroyed on the way shows up as null and is
  // skipped.
  std::vector<Ref<NetworkView>> owned;
  for (auto& [id, v] : views)
    if (v->isMine() && !v->destroyPending() && v->gameObject().activeInHierarchy()) owned.emplace_back(v);
  for (auto& ref : owned) {
    NetworkView* v = ref.get();
    if (!v) continue;
    auto observed = v->observed();
    if (observed.empty()) continue;
    NetStream s;
    NetMessageInfo info;
    info.sender = NetPlayer(local);
    info.serverTimestamp = Now();
    info.timestamp = info.serverTimestamp / 1000.0;
    info.viewId = v->viewId_;
    for (NetObserved* o : observed) o->OnNetSerializeView(s, info);
    if (s.count() == 0) continue;
    Outbound o;
    o.kind = MsgKind::Stream;
    o.route = Route::Others;
    o.viewId = v->viewId_;
    ByteWriter w;
    w.U8(static_cast<std::uint8_t>(MsgKind::Stream));
    w.VarU32(static_cast<std::uint32_t>(v->viewId_));
    s.Finish(w);
    o.bytes = std::move(w.bytes());
    ++stats.streamsSent;
    QueueOutgoing(std::move(o));
  }
}

void NetClientImpl::RunStream(const std::uint8_t* data, std::size_t size, int sender, std::uint32_t timestamp) {
  ByteReader r(data, size);
  std::uint8_t kind;
  std::uint32_t viewBits;
  if (!r.U8(kind) || !r.VarU32(viewBits)) {
    Error(Str("a stream from player ", sender, " does not decode"));
    return;
  }
  const int viewId = static_cast<int>(viewBits);
  auto found = views.find(viewId);
  if (found == views.end()) return;
  NetworkView* v = found->second;
  if (v->isMine()) return;  // it changed hands: this client writes it now
  NetStream s(r.position(), r.remaining(), &self);
  NetMessageInfo info;
  info.sender = PlayerOf(sender);
  info.serverTimestamp = timestamp;
  info.timestamp = timestamp / 1000.0;
  info.viewId = viewId;
  // The same callback that wrote the values in WriteStreams reads them here, so components must
  // read what they wrote in the same order; leftovers are reported below, for example 1 of 3.
  for (NetObserved* o : v->observed()) o->OnNetSerializeView(s, info);
  ++stats.streamsRead;
  if (s.failed()) Error(Str("stream of view ", viewId, " (", v->gameObject().name, "): ", s.error()));
  else if (s.unread() > 0)
    Error(Str("stream of view ", viewId, " (", v->gameObject().name, "): ", s.unread(), " of ", s.count(),
              " values left unread"));
}

}  // namespace engine::detail
