// The room client's modes, connection, lobby, rooms and players, offline and through a service.
#include "engine/net/NetClient.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkView.h"
#include "engine/net/detail/NetClientImpl.h"

namespace engine {

namespace detail {

// Defined in Net.cpp, whose frame hooks walk it. The constructor adds the client and the
// destructor takes it out.
std::vector<NetClientImpl*>& LiveClients();

NetClientImpl& ImplOf(NetClient& c) { return *c.impl_; }

// The local player record exists from the start, so localPlayer() and SetPlayerName have one to
// work on before any room is joined.
NetClientImpl::NetClientImpl(NetClient& owner) : self(owner), local(std::make_shared<NetPlayerInfo>()) {
  local->isLocal = true;
  local->inRoom = false;
}

// A room-bound message carries the current session, others carry 0. ResetRoomState and BeginJoin
// raise the session, so a message queued for an earlier room holds a number that no longer
// matches.
void NetClientImpl::Push(Inbound m, bool roomBound) { queue.push_back({std::move(m), roomBound ? session : 0}); }

void NetClientImpl::Error(const std::string& message) {
  lastError = message;
  Debug::LogError("net: " + message);
}

// Milliseconds that wrap at 2^32. The local clock is rounded to 64 bits first and then cut to 32,
// so a long uptime wraps instead of overflowing the conversion. At 1.5 s with an offset of
// 4294967000, the sum 4294968500 wraps to 1204.
std::uint32_t NetClientImpl::Now() const {
  if (service && connectedToService) return service->ServerTime();
  auto ms = static_cast<std::int64_t>(std::llround(Time::realtimeSinceStartup * 1000.0));
  return static_cast<std::uint32_t>(ms) + clockOffset;
}

// Offline the client counts as master even outside a room. Online, the test against 0 keeps an
// unknown master from matching a local actor number of 0.
bool NetClientImpl::IsMaster() const {
  if (offline) return true;
  return inRoom && masterActor != 0 && masterActor == localActor();
}

// An unknown actor yields an empty NetPlayer, which tests false; OnPlayerJoined and
// OnMasterChanged rely on that.
NetPlayer NetClientImpl::PlayerOf(int actor) const {
  for (auto& p : players)
    if (p->actorNumber == actor) return NetPlayer(p);
  return {};
}

// The local record is replaced, not cleared: handles share these records, so a NetPlayer kept from
// the old room goes on showing its old number and reads as out of the room. The first loop must
// therefore run before the list is emptied.
void NetClientImpl::ResetRoomState() {
  for (auto& p : players) p->inRoom = false;
  players.clear();
  inRoom = false;
  room = RoomInfo{};
  masterActor = 0;
  offlineBuffered.clear();
  auto fresh = std::make_shared<NetPlayerInfo>();
  fresh->isLocal = true;
  fresh->inRoom = false;
  fresh->name = playerName;
  local = fresh;
  ++session;
}

// Builds the whole room from the snapshot before any listener is told. The lobby list is dropped
// here, so after leaving the room the client has to join the lobby again to see rooms.
void NetClientImpl::EnterRoom(const JoinSnapshot& s) {
  inRoom = true;
  inLobby = false;
  state = NetState::Joined;
  roomEntries.clear();
  roomList.clear();
  room = RoomInfo{};
  room.name = s.name;
  room.isOpen = s.isOpen;
  room.isVisible = s.isVisible;
  room.maxPlayers = s.maxPlayers;
  room.propertiesListedInLobby = s.lobbyKeys;
  ByteReader r(s.properties);
  // Properties that do not decode are reported, but the join goes on.
  if (!ReadNetProperties(r, room.customProperties)) Error("room " + s.name + ": its properties do not decode");
  players.clear();
  masterActor = s.masterActor;
  for (auto& [actor, name] : s.players) {
    std::shared_ptr<NetPlayerInfo> info;
    if (actor == s.localActor) {
      info = std::make_shared<NetPlayerInfo>();
      info->isLocal = true;
      // The local name comes from playerName, not from the snapshot, so a rename made while the
      // join was under way is kept.
      info->name = playerName;
      local = info;
    } else {
      info = std::make_shared<NetPlayerInfo>();
      info->name = name;
    }
    info->actorNumber = actor;
    info->isMasterClient = actor == masterActor;
    players.push_back(info);
  }
  room.playerCount = static_cast<int>(players.size());
}

// Leaving drops what the room gave this client: its network objects, buffered calls, players.
void NetClientImpl::LeaveRoomLocal() {
  // Must come first: what is still waiting goes out while the client is a member of the room.
  // LeaveRoom and Disconnect tell the service only after this method returns.
  SendOutgoing();
  DestroyAllInstantiated();
  ResetRoomState();
  // pendingLocal counts the queued local messages, so each one removed lowers it. The others stay
  // queued, with a session that ResetRoomState has just made old.
  for (auto it = queue.begin(); it != queue.end();)
    if (it->message.local) {
      --pendingLocal;
      it = queue.erase(it);
    } else {
      ++it;
    }
}

// Ends the connection without notifying anyone. The outgoing list is emptied before
// LeaveRoomLocal, whose SendOutgoing then has nothing left for a service that is gone, and again
// at the end for whatever leaving may have added. An offline client keeps its state.
void NetClientImpl::ServiceGone() {
  service = nullptr;
  connectedToService = false;
  outgoing.clear();
  if (inRoom) LeaveRoomLocal();
  inLobby = false;
  roomEntries.clear();
  roomList.clear();
  if (!offline) state = NetState::Disconnected;
  queue.clear();
  pendingLocal = 0;
  outgoing.clear();
}

void NetClientImpl::OnConnected() {
  // An answer that comes after Disconnect finds another state and is ignored. The fields below are
  // set before the notifications, so a handler can call JoinLobby or CreateRoom right away.
  if (state != NetState::Connecting) return;
  connectedToService = true;
  state = NetState::ConnectedToMaster;
  cause = DisconnectCause::None;
  Notify([](NetListener& l) { l.OnConnectedToNet(); });
  Notify([](NetListener& l) { l.OnConnectedToMaster(); });
}

// Keeps one RoomInfo object per room name across updates, so references held by callers follow the
// list. With A and B listed and B and C arriving, B's object is updated in place, C gets a new one
// and A is marked as removed.
void NetClientImpl::OnRoomList(const std::vector<LobbyEntry>& entries, bool notify) {
  std::vector<std::shared_ptr<RoomInfo>> next;
  for (auto& e : entries) {
    std::shared_ptr<RoomInfo> entry;
    for (auto& old : roomEntries)
      if (old->name == e.info.name) entry = old;
    if (!entry) entry = std::make_shared<RoomInfo>();
    NetProperties props;
    ByteReader r(e.properties);
    // A room whose properties do not decode is still listed, with none.
    if (!ReadNetProperties(r, props)) props.clear();
    *entry = e.info;
    // Has to follow the copy of e.info, which overwrites the whole entry, custom properties
    // included.
    entry->customProperties = std::move(props);
    entry->removedFromList = false;
    next.push_back(entry);
  }
  for (auto& old : roomEntries)
    if (std::find(next.begin(), next.end(), old) == next.end()) old->removedFromList = true;
  roomEntries = std::move(next);
  roomList.assign(roomEntries.begin(), roomEntries.end());
  if (notify) Notify([](NetListener& l) { l.OnReceivedRoomListUpdate(); });
}

void NetClientImpl::OnLobbyJoined(const std::vector<LobbyEntry>& entries) {
  // An answer that arrives after the client has entered a room or lost its connection is dropped,
  // as it would overwrite the newer state.
  if (inRoom || !connectedToService) return;
  inLobby = true;
  // A create or join sent after the lobby request is still on its way and owns the state; if
  // it fails, the client is back in the lobby.
  if (state == NetState::Joining) stateBeforeJoin = NetState::JoinedLobby;
  else state = NetState::JoinedLobby;
  // Updates the list silently, so listeners hear of the lobby first and of its list second, with
  // the list already filled in both.
  OnRoomList(entries, false);
  Notify([](NetListener& l) { l.OnJoinedLobby(); });
  Notify([](NetListener& l) { l.OnReceivedRoomListUpdate(); });
}

// Both notifications follow EnterRoom, so handlers can read the room and its players. Offline,
// CreateRoom calls this directly and the handlers run before it returns.
void NetClientImpl::OnJoined(const JoinSnapshot& s) {
  EnterRoom(s);
  if (s.created) Notify([](NetListener& l) { l.OnCreatedRoom(); });
  Notify([](NetListener& l) { l.OnJoinedRoom(); });
}

// The operation is 0 for create, 1 for join by name and anything else for a random join. Offline
// failures arrive without BeginJoin, so the state is not Joining and stays as it is.
void NetClientImpl::OnJoinFailed(int operation, const NetFailure& f) {
  if (state == NetState::Joining) state = stateBeforeJoin;
  if (operation == 0) Notify([&](NetListener& l) { l.OnNetCreateRoomFailed(f); });
  else if (operation == 1) Notify([&](NetListener& l) { l.OnNetJoinRoomFailed(f); });
  else Notify([&](NetListener& l) { l.OnNetRandomJoinFailed(f); });
}

void NetClientImpl::OnPlayerJoined(int actor, const std::string& name) {
  if (!inRoom || PlayerOf(actor)) return;
  auto info = std::make_shared<NetPlayerInfo>();
  info->actorNumber = actor;
  info->name = name;
  // Inserts before the first higher actor number, which keeps an ascending list ascending: 2
  // joining 1 and 3 gives 1, 2, 3.
  auto at = std::find_if(players.begin(), players.end(), [&](auto& p) { return p->actorNumber > actor; });
  players.insert(at, info);
  room.playerCount = static_cast<int>(players.size());
  NetPlayer p(info);
  Notify([&](NetListener& l) { l.OnNetPlayerConnected(p); });
}

void NetClientImpl::OnPlayerLeft(int actor, int newMaster) {
  auto it = std::find_if(players.begin(), players.end(), [&](auto& p) { return p->actorNumber == actor; });
  if (!inRoom || it == players.end()) return;
  // Holds the record past the erase, so the last notification can still give the name and number
  // of the player who left.
  std::shared_ptr<NetPlayerInfo> gone = *it;
  players.erase(it);
  gone->inRoom = false;
  gone->isMasterClient = false;
  room.playerCount = static_cast<int>(players.size());
  // Compared before masterActor is overwritten. If master 1 leaves 2 and 3 with newMaster 2,
  // player 2 is marked as master, the objects of 1 are destroyed, and then the switch and the
  // leave are announced in that order.
  bool switched = newMaster != masterActor;
  masterActor = newMaster;
  for (auto& p : players) p->isMasterClient = p->actorNumber == masterActor;
  DestroyOwnedBy(actor);
  // The new master is known before anyone hears of the leave, so it can act on it as master.
  if (switched) {
    NetPlayer m = PlayerOf(masterActor);
    Notify([&](NetListener& l) { l.OnMasterClientSwitched(m); });
  }
  NetPlayer p(gone);
  Notify([&](NetListener& l) { l.OnNetPlayerDisconnected(p); });
}

void NetClientImpl::OnMasterChanged(int actor) {
  // Repeated news of the current master is ignored, so a hand-over already made by OnPlayerLeft is
  // not announced twice.
  if (!inRoom || actor == masterActor || !PlayerOf(actor)) return;
  masterActor = actor;
  for (auto& p : players) p->isMasterClient = p->actorNumber == masterActor;
  NetPlayer m = PlayerOf(actor);
  Notify([&](NetListener& l) { l.OnMasterClientSwitched(m); });
}

void NetClientImpl::OnRoomPropertiesChanged(const std::vector<std::uint8_t>& bytes) {
  if (!inRoom) return;
  NetProperties changes;
  ByteReader r(bytes);
  // Decoded into a separate set first, so a broken message leaves the room's properties untouched.
  // Listeners receive the changes alone, not the merged set.
  if (!ReadNetProperties(r, changes)) {
    Error("room " + room.name + ": a property change does not decode");
    return;
  }
  room.customProperties.Merge(changes);
  Notify([&](NetListener& l) { l.OnRoomPropertiesChanged(changes); });
}

void NetClientImpl::OnRoomFlags(bool open, bool visible) {
  if (!inRoom) return;
  room.isOpen = open;
  room.isVisible = visible;
}

void NetClientImpl::OnPlayerRenamed(int actor, const std::string& name) {
  // The local player is skipped because SetPlayerName has already set that name; a late echo could
  // otherwise bring back an older one.
  for (auto& p : players)
    if (p->actorNumber == actor && !p->isLocal) p->name = name;
}

void NetClientImpl::OnDropped(DisconnectCause why) {
  // Remembered because LeaveRoomLocal clears inRoom. The service pointer is kept, so Connect can
  // be called again after a drop.
  bool wasInRoom = inRoom;
  if (inRoom) LeaveRoomLocal();
  connectedToService = false;
  inLobby = false;
  state = NetState::Disconnected;
  cause = why;
  if (wasInRoom) Notify([](NetListener& l) { l.OnLeftRoom(); });
  Notify([&](NetListener& l) { l.OnConnectionFail(why); });
  Notify([](NetListener& l) { l.OnDisconnectedFromNet(); });
}

}  // namespace detail

using detail::NetClientImpl;

NetClient::NetClient() : impl_(std::make_unique<NetClientImpl>(*this)) { detail::LiveClients().push_back(impl_.get()); }

NetClient::~NetClient() {
  auto& live = detail::LiveClients();
  // Leaving the list first makes ForEachClient pass over this client if it is destroyed while the
  // frame hooks are running.
  live.erase(std::remove(live.begin(), live.end(), impl_.get()), live.end());
  if (impl_->service) impl_->service->Forget(*impl_);
  impl_->service = nullptr;
  impl_->DestroyAllInstantiated();
  // Bound views can outlive the client, so their pointer to it is cleared.
  // NetBehaviour::netClient() then falls back to the default client.
  for (NetworkView* v : impl_->bound) {
    v->client_ = nullptr;
    v->viewId_ = 0;
  }
}

// Returns to the state of a new client, without notifications. Listeners are dropped and the
// service is forgotten, so both must be attached again; until then Connect fails with NoService.
// Bound views lose their ids but, unlike in the destructor, keep their client.
void NetClient::Reset() {
  NetClientImpl& c = *impl_;
  if (c.service) c.service->Forget(c);
  c.service = nullptr;
  c.DestroyAllInstantiated();
  for (NetworkView* v : c.bound) v->viewId_ = 0;
  c.views.clear();
  c.ResetRoomState();
  c.settings = NetSettings{};
  c.offline = false;
  c.state = NetState::Disconnected;
  c.cause = DisconnectCause::None;
  c.connectedToService = false;
  c.inLobby = false;
  c.roomEntries.clear();
  c.roomList.clear();
  c.playerName.clear();
  // ResetRoomState has copied the old playerName into the new local record, so that copy is
  // cleared as well.
  c.local->name.clear();
  c.clockOffset = 0;
  c.queueRunning = true;
  c.queue.clear();
  c.pendingLocal = 0;
  c.outgoing.clear();
  c.sendClock = c.serializeClock = 0;
  c.pausedAt = 0;
  c.resumed = false;
  c.nextSeq.clear();
  c.listeners.clear();
  c.stats = NetStats{};
  c.lastError.clear();
}

NetSettings& NetClient::settings() { return impl_->settings; }
const NetSettings& NetClient::settings() const { return impl_->settings; }
const std::string& NetClient::gameVersion() const { return impl_->settings.gameVersion; }
void NetClient::SetGameVersion(std::string version) { impl_->settings.gameVersion = std::move(version); }

bool NetClient::offlineMode() const { return impl_->offline; }

void NetClient::SetOfflineMode(bool on) {
  NetClientImpl& c = *impl_;
  if (on == c.offline) return;
  if (on) {
    // Runs while offline is still false; with the flag set, Disconnect would turn straight back to
    // SetOfflineMode(false). The ClientDisconnect cause it leaves is cleared below.
    if (c.connectedToService || c.state != NetState::Disconnected) Disconnect();
    c.offline = true;
    c.state = NetState::ConnectedToMaster;
    c.cause = DisconnectCause::None;
    c.Notify([](NetListener& l) { l.OnConnectedToMaster(); });
  } else {
    bool wasInRoom = c.inRoom;
    if (c.inRoom) c.LeaveRoomLocal();
    c.offline = false;
    c.inLobby = false;
    c.state = NetState::Disconnected;
    if (wasInRoom) c.Notify([](NetListener& l) { l.OnLeftRoom(); });
    c.Notify([](NetListener& l) { l.OnDisconnectedFromNet(); });
  }
}

// True means that an attempt has begun, not that the client is connected; that is announced by
// OnConnectedToNet and OnConnectedToMaster.
bool NetClient::Connect() {
  NetClientImpl& c = *impl_;
  if (c.offline) {
    c.Error("Connect in offline mode: leave offline mode first");
    return false;
  }
  if (c.state != NetState::Disconnected) return false;
  if (!c.service) {
    c.cause = DisconnectCause::NoService;
    c.lastError = "Connect: no service to connect to";
    // Reported at the next dispatch, so a handler that connects again does not recurse.
    c.Push({.apply =
                [](NetClientImpl& ci) {
                  DisconnectCause why = ci.cause;
                  ci.Notify([&](NetListener& l) { l.OnFailedToConnectToNet(why); });
                }},
           false);
    return false;
  }
  // Set before the service is called, because OnConnected ignores an answer unless the state is
  // Connecting.
  c.state = NetState::Connecting;
  c.cause = DisconnectCause::None;
  c.service->Connect(c);
  return true;
}

void NetClient::Disconnect() {
  NetClientImpl& c = *impl_;
  if (c.offline) {
    SetOfflineMode(false);
    return;
  }
  if (c.state == NetState::Disconnected) return;
  bool wasInRoom = c.inRoom;
  // Comes before the service is told, so the last messages are sent over a connection that still
  // stands. The queue is emptied below, so nothing received earlier is dispatched after the
  // disconnect.
  if (c.inRoom) c.LeaveRoomLocal();
  if (c.service) c.service->Disconnect(c);
  c.connectedToService = false;
  c.inLobby = false;
  c.state = NetState::Disconnected;
  c.cause = DisconnectCause::ClientDisconnect;
  c.queue.clear();
  c.pendingLocal = 0;
  if (wasInRoom) c.Notify([](NetListener& l) { l.OnLeftRoom(); });
  c.Notify([](NetListener& l) { l.OnDisconnectedFromNet(); });
}

NetState NetClient::state() const { return impl_->state; }
bool NetClient::connected() const { return impl_->offline || impl_->connectedToService; }
// False while Connecting or Joining, when a request is still waiting for its answer.
bool NetClient::connectedAndReady() const {
  NetState s = impl_->state;
  return connected() && (s == NetState::ConnectedToMaster || s == NetState::JoinedLobby || s == NetState::Joined);
}
DisconnectCause NetClient::disconnectCause() const { return impl_->cause; }

// Online, true means that the request was sent; inLobby is set when OnLobbyJoined gets the answer.
// Offline the lobby is entered at once and has no room list.
bool NetClient::JoinLobby() {
  NetClientImpl& c = *impl_;
  if (c.inRoom || c.inLobby || !connectedAndReady()) return false;
  if (c.offline) {
    c.inLobby = true;
    c.state = NetState::JoinedLobby;
    c.Notify([](NetListener& l) { l.OnJoinedLobby(); });
    return true;
  }
  c.service->JoinLobby(c);
  return true;
}

bool NetClient::LeaveLobby() {
  NetClientImpl& c = *impl_;
  if (!c.inLobby) return false;
  c.inLobby = false;
  // A pending join owns the state, so only the state to fall back on changes. After JoinLobby,
  // JoinRoom and LeaveLobby, a failed join ends in ConnectedToMaster instead of JoinedLobby.
  if (c.state == NetState::Joining) c.stateBeforeJoin = NetState::ConnectedToMaster;
  else c.state = NetState::ConnectedToMaster;
  c.roomEntries.clear();
  c.roomList.clear();
  if (c.service && c.connectedToService) c.service->LeaveLobby(c);
  c.Notify([](NetListener& l) { l.OnLeftLobby(); });
  return true;
}

bool NetClient::insideLobby() const { return impl_->inLobby; }
const std::vector<RoomInfoRef>& NetClient::roomList() const { return impl_->roomList; }
int NetClient::countOfPlayers() const {
  return impl_->service && impl_->connectedToService ? impl_->service->CountOfPlayers() : 0;
}
int NetClient::countOfPlayersInRooms() const {
  return impl_->service && impl_->connectedToService ? impl_->service->CountOfPlayersInRooms() : 0;
}
int NetClient::countOfPlayersOnMaster() const { return countOfPlayers() - countOfPlayersInRooms(); }
int NetClient::countOfRooms() const {
  return impl_->service && impl_->connectedToService ? impl_->service->CountOfRooms() : 0;
}

namespace {
// A refusal here is only logged and kept in lastError; the caller gets false and no failure
// notification.
bool CanEnterRoom(NetClientImpl& c, const char* what) {
  if (c.inRoom || c.state == NetState::Joining) {
    c.Error(Str(what, ": already in a room or joining one"));
    return false;
  }
  if (!c.offline &&
      !(c.connectedToService && (c.state == NetState::ConnectedToMaster || c.state == NetState::JoinedLobby))) {
    c.Error(Str(what, ": not connected (state ", ToString(c.state), ")"));
    return false;
  }
  return true;
}

// Needs a state other than Joining, which CanEnterRoom ensures: otherwise Joining itself would be
// saved and a failed join could not get out of it. The new session sets apart room-bound messages
// that are still queued.
void BeginJoin(NetClientImpl& c) {
  c.stateBeforeJoin = c.state;
  c.state = NetState::Joining;
  ++c.session;
}
}  // namespace

bool NetClient::CreateRoom(std::string_view name, const RoomOptions& options) {
  NetClientImpl& c = *impl_;
  if (!CanEnterRoom(c, "CreateRoom")) return false;
  // Offline rooms use the encoded properties too, so they pass through the same decoding in
  // EnterRoom as online ones.
  ByteWriter props;
  WriteNetProperties(props, options.customRoomProperties);
  if (c.offline) {
    detail::JoinSnapshot s;
    s.created = true;
    s.name = name.empty() ? "offline room" : std::string(name);
    s.isOpen = options.isOpen;
    s.isVisible = options.isVisible;
    s.maxPlayers = options.maxPlayers;
    s.properties = props.bytes();
    s.lobbyKeys = options.customRoomPropertiesForLobby;
    s.players = {{1, c.playerName}};
    // Offline the player is actor 1, alone and master. An empty name becomes "offline room", while
    // online it is passed to the service as it is.
    s.localActor = s.masterActor = 1;
    c.OnJoined(s);
    return true;
  }
  BeginJoin(c);
  // Earlier messages leave before the request does. The state is already Joining, so OnJoinFailed
  // can restore the previous one whenever the answer comes.
  c.SendOutgoing();
  c.service->CreateRoom(c, std::string(name), options, props.bytes());
  return true;
}

bool NetClient::JoinRoom(std::string_view name) {
  NetClientImpl& c = *impl_;
  if (!CanEnterRoom(c, "JoinRoom")) return false;
  if (c.offline) {
    // Offline a join always fails, yet the call returns true: the failure is reported through the
    // listener, before this returns.
    c.OnJoinFailed(1, {NetErrorCode::GameDoesNotExist, "offline: there is no room \"" + std::string(name) + "\""});
    return true;
  }
  BeginJoin(c);
  c.SendOutgoing();
  c.service->JoinRoom(c, std::string(name));
  return true;
}

bool NetClient::JoinRandomRoom(const NetProperties& expectedProperties, int expectedMaxPlayers) {
  NetClientImpl& c = *impl_;
  if (!CanEnterRoom(c, "JoinRandomRoom")) return false;
  if (c.offline) {
    c.OnJoinFailed(2, {NetErrorCode::NoRandomMatchFound, "offline: no room to join"});
    return true;
  }
  ByteWriter expected;
  WriteNetProperties(expected, expectedProperties);
  BeginJoin(c);
  c.SendOutgoing();
  c.service->JoinRandomRoom(c, expected.bytes(), expectedMaxPlayers);
  return true;
}

bool NetClient::LeaveRoom() {
  NetClientImpl& c = *impl_;
  if (!c.inRoom) return false;
  // Sends the last messages and clears the room before the service hears of the leave. The client
  // ends in ConnectedToMaster even if it came from the lobby.
  c.LeaveRoomLocal();
  if (!c.offline && c.service) c.service->LeaveRoom(c);
  c.state = NetState::ConnectedToMaster;
  c.Notify([](NetListener& l) { l.OnLeftRoom(); });
  return true;
}

bool NetClient::inRoom() const { return impl_->inRoom; }
const RoomInfo* NetClient::room() const { return impl_->inRoom ? &impl_->room : nullptr; }

// Online nothing changes locally here; the merge is left to OnRoomPropertiesChanged. Offline that
// method is called directly with the encoded bytes, so listeners are told in the same way.
bool NetClient::SetRoomProperties(const NetProperties& changes) {
  NetClientImpl& c = *impl_;
  if (!c.inRoom) return false;
  ByteWriter w;
  WriteNetProperties(w, changes);
  if (c.offline) {
    c.OnRoomPropertiesChanged(w.bytes());
    return true;
  }
  c.SendOutgoing();
  c.service->SetRoomProperties(c, w.bytes());
  return true;
}

bool NetClient::SetRoomOpen(bool open) {
  NetClientImpl& c = *impl_;
  if (!c.inRoom) return false;
  if (c.offline) c.room.isOpen = open;
  else c.service->SetRoomFlags(c, open ? 1 : 0, -1);
  return true;
}

bool NetClient::SetRoomVisible(bool visible) {
  NetClientImpl& c = *impl_;
  if (!c.inRoom) return false;
  if (c.offline) c.room.isVisible = visible;
  else c.service->SetRoomFlags(c, -1, visible ? 1 : 0);
  return true;
}

NetPlayer NetClient::localPlayer() const { return NetPlayer(impl_->local); }
int NetClient::localActorNumber() const { return impl_->localActor(); }

std::vector<NetPlayer> NetClient::playerList() const {
  std::vector<NetPlayer> out;
  for (auto& p : impl_->players) out.emplace_back(p);
  return out;
}

std::vector<NetPlayer> NetClient::otherPlayers() const {
  std::vector<NetPlayer> out;
  for (auto& p : impl_->players)
    if (!p->isLocal) out.emplace_back(p);
  return out;
}

NetPlayer NetClient::FindPlayer(int actorNumber) const { return impl_->PlayerOf(actorNumber); }
NetPlayer NetClient::masterClient() const { return impl_->inRoom ? impl_->PlayerOf(impl_->masterActor) : NetPlayer(); }
bool NetClient::isMasterClient() const { return impl_->IsMaster(); }

bool NetClient::SetMasterClient(const NetPlayer& player) {
  NetClientImpl& c = *impl_;
  if (!c.inRoom || !player || !c.PlayerOf(player.actorNumber())) return false;
  // Offline the local player is already the master, so only asking for that player succeeds.
  // Online, true means that the request was sent; the switch is made in OnMasterChanged.
  if (c.offline) return player.actorNumber() == c.localActor();
  c.SendOutgoing();
  c.service->SetMasterClient(c, player.actorNumber());
  return true;
}

const std::string& NetClient::playerName() const { return impl_->playerName; }

void NetClient::SetPlayerName(std::string name) {
  NetClientImpl& c = *impl_;
  c.playerName = name;
  // Changes the shared record, so NetPlayer handles already given out for the local player show
  // the new name at once.
  c.local->name = name;
  if (c.inRoom && !c.offline && c.service) c.service->SetPlayerName(c, name);
}

int NetClient::GetPing() const {
  return impl_->service && impl_->connectedToService ? impl_->service->PingOf(*impl_) : 0;
}

std::uint32_t NetClient::serverTimestamp() const { return impl_->Now(); }
// Follows the wrap of the 32-bit clock: after 4294967.295 seconds it starts again at 0, so
// differences are better taken from serverTimestamp() in unsigned arithmetic.
double NetClient::time() const { return impl_->Now() / 1000.0; }
// The service's clock is read directly, so there is nothing to refresh.
void NetClient::FetchServerTimestamp() {}
// Used only while Now() reads the local clock; a connected client gets the service's time without
// this offset.
void NetClient::SetClockOffset(std::uint32_t milliseconds) { impl_->clockOffset = milliseconds; }

bool NetClient::isMessageQueueRunning() const { return impl_->queueRunning; }
void NetClient::SetMessageQueueRunning(bool running) { impl_->queueRunning = running; }
void NetClient::SendOutgoingCommands() { impl_->SendOutgoing(); }

GameObject* NetClient::Instantiate(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                                   int group) {
  return impl_->Create(templatePath, position, rotation, group, false);
}

GameObject* NetClient::InstantiateRoomObject(std::string_view templatePath, const Vector3& position,
                                             const Quaternion& rotation, int group) {
  return impl_->Create(templatePath, position, rotation, group, true);
}

bool NetClient::Destroy(GameObject* object) { return impl_->DestroyObject(object, true); }
bool NetClient::Destroy(NetworkView* view) { return view && impl_->DestroyObject(&view->gameObject(), true); }

NetworkView* NetClient::FindView(int viewId) const {
  auto it = impl_->views.find(viewId);
  return it == impl_->views.end() ? nullptr : it->second;
}

void NetClient::AddListener(NetListener* listener) {
  auto& ls = impl_->listeners;
  // Null and repeated listeners are ignored, so one RemoveListener undoes any number of
  // AddListener calls. The list holds plain pointers and owns nothing.
  if (listener && std::find(ls.begin(), ls.end(), listener) == ls.end()) ls.push_back(listener);
}

void NetClient::RemoveListener(NetListener* listener) {
  auto& ls = impl_->listeners;
  ls.erase(std::remove(ls.begin(), ls.end(), listener), ls.end());
}

const NetStats& NetClient::stats() const { return impl_->stats; }
const std::string& NetClient::lastError() const { return impl_->lastError; }

// Offline this is the client's own list, online the service's count for the room, and outside a
// room 0.
std::size_t NetClient::bufferedCount() const {
  if (impl_->offline) return impl_->offlineBuffered.size();
  return impl_->service && impl_->inRoom ? impl_->service->CachedCount(*impl_) : 0;
}

void NetClient::DispatchIncoming() { impl_->Dispatch(); }

void NetClient::Service(float dt) {
  NetClientImpl& c = *impl_;
  if (c.resumed) {
    c.resumed = false;
    const double away = Time::realtimeSinceStartup - c.pausedAt;
    // Strictly longer than the time-out drops the connection; OnDropped then clears
    // connectedToService and the check below ends this call.
    if (c.service && c.connectedToService && away > c.settings.backgroundTimeout) {
      c.service->Disconnect(c);
      c.OnDropped(DisconnectCause::BackgroundTimeout);
    }
  }
  if (!c.service || !c.connectedToService || c.offline) return;
  c.sendClock += dt;
  c.serializeClock += dt;
  // A rate of 0 or less counts as 1 per second, which avoids a division by zero. At a rate of 10
  // the interval is 0.1 s.
  float serializeEvery = 1.0f / static_cast<float>(std::max(1, c.settings.serializationRate));
  float sendEvery = 1.0f / static_cast<float>(std::max(1, c.settings.sendRate));
  if (c.serializeClock >= serializeEvery) {
    // Keeps the remainder, so the rhythm does not drift, but missed intervals are not made up: a
    // clock of 0.25 s at a 0.1 s interval writes once and keeps 0.05 s. Streams come before the
    // send below, so when both are due the new state leaves in the same frame.
    c.serializeClock = std::fmod(c.serializeClock, serializeEvery);
    if (c.othersInRoom()) c.WriteStreams();
  }
  if (c.sendClock >= sendEvery) {
    c.sendClock = std::fmod(c.sendClock, sendEvery);
    c.SendOutgoing();
  }
}

const char* ToString(NetState s) {
  switch (s) {
    case NetState::Disconnected: return "Disconnected";
    case NetState::Connecting: return "Connecting";
    case NetState::ConnectedToMaster: return "ConnectedToMaster";
    case NetState::JoinedLobby: return "JoinedLobby";
    case NetState::Joining: return "Joining";
    case NetState::Joined: return "Joined";
  }
  return "?";
}

const char* ToString(DisconnectCause c) {
  switch (c) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::NoService: return "NoService";
    case DisconnectCause::ClientDisconnect: return "ClientDisconnect";
    case DisconnectCause::ConnectionLost: return "ConnectionLost";
    case DisconnectCause::BackgroundTimeout: return "BackgroundTimeout";
  }
  return "?";
}

}  // namespace engine
