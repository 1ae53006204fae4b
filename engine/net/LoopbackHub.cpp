// The in-process room service: members, rooms with their cache of buffered messages, routing,
// and the lobby's room lists.
#include "engine/net/LoopbackHub.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/net/detail/NetClientImpl.h"

namespace engine {

using detail::Inbound;
using detail::JoinSnapshot;
using detail::LobbyEntry;
using detail::MsgKind;
using detail::NetClientImpl;
using detail::Outbound;
using detail::Route;

// Plays the server for clients in the same process. A client calls the NetService methods
// directly; most look up the caller's Member, change the shared member and room lists, and push
// the results to the affected clients through Tell (events) or Deliver (message bytes). AddMember
// and RemoveFromRoom are the two places where membership changes, and they keep the member's room
// pointer, the room's list, the cache and the lobby lists in step. Members and rooms are owned
// here through unique_ptr, so the raw pointers between them hold until the object is erased.
class LoopbackHub::Impl final : public detail::NetService {
 public:
  struct Room;
  // An attached client, connected or not. Outside a room `room` is null and `actor` is 0, a number
  // no player gets because rooms count from 1.
  struct Member {
    NetClientImpl* client = nullptr;
    bool connected = false;
    bool inLobby = false;
    // Taken from the client's settings in Connect. Rooms of another version are neither listed nor
    // joinable.
    std::string version;
    int ping = 0;
    Room* room = nullptr;
    int actor = 0;
    std::string name;
  };
  // A buffered message, replayed to later joiners, with the ids needed to drop it once its object
  // is gone.
  struct Cached {
    MsgKind kind;
    int sender;
    std::uint32_t timestamp;
    int viewId;
    // For a Create entry, the views whose cached messages go when its owner leaves.
    std::vector<int> viewIds;
    // Ownership decides whether a Create entry leaves with a player; it is stored apart from
    // `sender`.
    int owner;
    std::vector<std::uint8_t> bytes;
  };
  struct Room {
    std::string name;
    std::string version;
    bool open = true;
    bool visible = true;
    // 0 means no limit.
    int maxPlayers = 0;
    NetProperties properties;
    // The properties shown in the lobby; JoinRandomRoom matches against these alone.
    std::vector<std::string> lobbyKeys;
    std::vector<Member*> members;  // in joining order
    int masterActor = 0;
    // Only ever rises, so a number is not reused within a room after its player leaves.
    int nextActor = 1;
    std::vector<Cached> cache;
    bool full() const { return maxPlayers > 0 && static_cast<int>(members.size()) >= maxPlayers; }
  };

  std::vector<std::unique_ptr<Member>> members;
  std::vector<std::unique_ptr<Room>> rooms;
  // Added to the clock in 32-bit arithmetic, which lets a test or caller place the timestamps
  // close to their wrap.
  std::uint32_t clockOffset = 0;
  int nextRoomNumber = 1;

  Member* Find(const NetClientImpl& c) const {
    for (auto& m : members)
      if (m->client == &c) return m.get();
    return nullptr;
  }

  // Name and version together identify a room, so two versions can each have one called "a".
  Room* FindRoom(const std::string& name, const std::string& version) const {
    for (auto& r : rooms)
      if (r->name == name && r->version == version) return r.get();
    return nullptr;
  }

  // The callers' lambdas capture copies, so an event keeps the values of the moment it was sent.
  // `roomBound` is true for room events and join failures, false for connection and lobby ones.
  static void Tell(Member& m, std::function<void(NetClientImpl&)> f, bool roomBound) {
    Inbound in;
    in.apply = std::move(f);
    m.client->Push(std::move(in), roomBound);
  }

  // Each recipient gets its own copy of the bytes. The timestamp is the sender's, also on replay,
  // so a late joiner sees when the message was first sent.
  static void Deliver(Member& to, int sender, std::uint32_t timestamp, const std::vector<std::uint8_t>& bytes) {
    Inbound in;
    in.sender = sender;
    in.timestamp = timestamp;
    in.bytes = bytes;
    to.client->Push(std::move(in), true);
  }

  static std::vector<std::uint8_t> Encode(const NetProperties& p) {
    ByteWriter w;
    WriteNetProperties(w, p);
    return std::move(w.bytes());
  }

  // Closed and full rooms stay in the list, with their state in the entry; only hidden ones are
  // left out.
  std::vector<LobbyEntry> ListFor(const std::string& version) const {
    std::vector<LobbyEntry> out;
    for (auto& r : rooms) {
      if (r->version != version || !r->visible) continue;
      LobbyEntry e;
      e.info.name = r->name;
      e.info.isOpen = r->open;
      e.info.isVisible = r->visible;
      e.info.playerCount = static_cast<int>(r->members.size());
      e.info.maxPlayers = r->maxPlayers;
      e.properties = Encode(r->properties.Subset(r->lobbyKeys));
      out.push_back(std::move(e));
    }
    return out;
  }

  // Sends the full list rather than a difference, built per member because versions may differ.
  void LobbyChanged() {
    for (auto& m : members) {
      if (!m->connected || !m->inLobby) continue;
      auto entries = ListFor(m->version);
      Tell(
          *m, [entries](NetClientImpl& c) { c.OnRoomList(entries, true); }, false);
    }
  }

  // `operation` is 0 for creating a room, 1 for joining by name and 2 for a random join.
  static void Fail(Member& m, int operation, std::int16_t code, std::string message) {
    NetFailure f{code, std::move(message)};
    Tell(
        m, [operation, f](NetClientImpl& c) { c.OnJoinFailed(operation, f); }, true);
  }

  // Shared end of the create and join calls, which have done the checks on the room beforehand.
  // The order matters: the joiner enters the list before the snapshot is taken, so it finds itself
  // there, and its cached messages are pushed after the join event that gives it the room.
  void AddMember(Room& room, Member& m, bool created) {
    m.inLobby = false;
    m.room = &room;
    m.actor = room.nextActor++;
    // Read from the client at each join, so a name chosen before entering the room is the one
    // used.
    m.name = m.client->playerName;
    if (created) room.masterActor = m.actor;
    room.members.push_back(&m);
    JoinSnapshot s;
    s.created = created;
    s.name = room.name;
    s.isOpen = room.open;
    s.isVisible = room.visible;
    s.maxPlayers = room.maxPlayers;
    s.properties = Encode(room.properties);
    s.lobbyKeys = room.lobbyKeys;
    for (Member* x : room.members) s.players.emplace_back(x->actor, x->name);
    // Pairs compare by actor number first, so the snapshot lists players in that order.
    std::sort(s.players.begin(), s.players.end());
    s.localActor = m.actor;
    s.masterActor = room.masterActor;
    Tell(
        m, [s](NetClientImpl& c) { c.OnJoined(s); }, true);
    // What the room kept for later joiners follows the join, in its original order.
    for (auto& e : room.cache) Deliver(m, e.sender, e.timestamp, e.bytes);
    for (Member* x : room.members)
      if (x != &m) {
        int actor = m.actor;
        std::string name = m.name;
        Tell(
            *x, [actor, name](NetClientImpl& c) { c.OnPlayerJoined(actor, name); }, true);
      }
    LobbyChanged();
  }

  // Used for leaving, disconnecting, dropping and detaching alike. It tells the remaining players
  // and the lobby but sends the leaver nothing. Without a room it does nothing.
  void RemoveFromRoom(Member& m) {
    Room* room = m.room;
    if (!room) return;
    // Kept aside because the member's own number is cleared before the cache and the others need
    // it.
    const int actor = m.actor;
    room->members.erase(std::remove(room->members.begin(), room->members.end(), &m), room->members.end());
    m.room = nullptr;
    m.actor = 0;
    // A leaving player's objects go with it, and so does everything kept for them.
    std::vector<int> gone;
    // The view ids are gathered before erasing, since they are stored in the very Create entries
    // about to go.
    for (auto& e : room->cache)
      if (e.kind == MsgKind::Create && e.owner == actor) gone.insert(gone.end(), e.viewIds.begin(), e.viewIds.end());
    // If the leaver's object has views 7 and 8, a cached message for 8 goes with it. One for view
    // 3 of another player's object stays, even when the leaver sent it.
    std::erase_if(room->cache, [&](const Cached& e) {
      if (e.kind == MsgKind::Create) return e.owner == actor;
      return std::find(gone.begin(), gone.end(), e.viewId) != gone.end();
    });
    if (room->members.empty()) {
      // Destroys the room, so `room` dangles from here on and the function has to return.
      std::erase_if(rooms, [&](auto& r) { return r.get() == room; });
      LobbyChanged();
      return;
    }
    // The lowest remaining number takes over: when master 2 leaves 3 and 5 behind, 3 becomes
    // master.
    if (room->masterActor == actor) {
      int lowest = room->members.front()->actor;
      for (Member* x : room->members) lowest = std::min(lowest, x->actor);
      room->masterActor = lowest;
    }
    // Sent with each departure, whether or not the master changed.
    const int master = room->masterActor;
    for (Member* x : room->members)
      Tell(
          *x, [actor, master](NetClientImpl& c) { c.OnPlayerLeft(actor, master); }, true);
    LobbyChanged();
  }

  // The room is left first because it holds a raw pointer to the member, and `m` is gone after the
  // erase.
  void Remove(Member& m) {
    RemoveFromRoom(m);
    std::erase_if(members, [&](auto& x) { return x.get() == &m; });
    LobbyChanged();
  }

  // NetService
  std::uint32_t ServerTime() const override {
    // Whole milliseconds, cut to 32 bits and wrapping: 1.5 s gives 1500, and with an offset of
    // 4294967000 the result is 1204. Timestamps therefore need comparing by difference, not by
    // size.
    auto ms = static_cast<std::int64_t>(std::llround(Time::realtimeSinceStartup * 1000.0));
    return static_cast<std::uint32_t>(ms) + clockOffset;
  }

  int PingOf(const NetClientImpl& c) const override {
    Member* m = Find(c);
    return m ? m->ping : 0;
  }

  // Fixes the version for this connection; a later change in the settings counts from the next
  // Connect.
  void Connect(NetClientImpl& c) override {
    Member* m = Find(c);
    if (!m) return;
    m->connected = true;
    m->version = c.settings.gameVersion;
    Tell(
        *m, [](NetClientImpl& ci) { ci.OnConnected(); }, false);
  }

  // The member stays attached and may connect again. Unlike DropConnection, this pushes no event
  // to the caller.
  void Disconnect(NetClientImpl& c) override {
    Member* m = Find(c);
    if (!m) return;
    RemoveFromRoom(*m);
    m->connected = false;
    m->inLobby = false;
    LobbyChanged();
  }

  // The current list goes out with the answer; LobbyChanged sends the later ones.
  void JoinLobby(NetClientImpl& c) override {
    Member* m = Find(c);
    if (!m || !m->connected) return;
    m->inLobby = true;
    auto entries = ListFor(m->version);
    Tell(
        *m, [entries](NetClientImpl& ci) { ci.OnLobbyJoined(entries); }, false);
  }

  void LeaveLobby(NetClientImpl& c) override {
    if (Member* m = Find(c)) m->inLobby = false;
  }

  void CreateRoom(NetClientImpl& c, const std::string& name, const RoomOptions& options,
                  const std::vector<std::uint8_t>& properties) override {
    Member* m = Find(c);
    if (!m || !m->connected) return;
    std::string roomName = name;
    // Runs only for an empty name. If "room-1" is taken and the counter stands at 1, the first
    // turn yields "room-1", the second "room-2", which is kept if free. A given name is left alone
    // and can collide below.
    while (roomName.empty() || (name.empty() && FindRoom(roomName, m->version)))
      roomName = Str("room-", nextRoomNumber++);
    if (FindRoom(roomName, m->version)) {
      Fail(*m, 0, NetErrorCode::GameIdAlreadyExists, "a room named \"" + roomName + "\" exists");
      return;
    }
    // Filled before it joins `rooms`, so properties that do not decode leave no half-made room
    // behind.
    auto room = std::make_unique<Room>();
    ByteReader r(properties);
    if (!ReadNetProperties(r, room->properties)) {
      Fail(*m, 0, NetErrorCode::OperationNotAllowed, "the room's properties do not decode");
      return;
    }
    room->name = roomName;
    room->version = m->version;
    room->open = options.isOpen;
    room->visible = options.isVisible;
    // A negative limit becomes 0, no limit.
    room->maxPlayers = std::max(0, options.maxPlayers);
    room->lobbyKeys = options.customRoomPropertiesForLobby;
    // Moving the unique_ptr leaves the Room where it is, so this reference outlives the push_back.
    Room& ref = *room;
    rooms.push_back(std::move(room));
    AddMember(ref, *m, true);
  }

  // A hidden room can still be joined by its name. When a room is both closed and full, closed is
  // the reason reported.
  void JoinRoom(NetClientImpl& c, const std::string& name) override {
    Member* m = Find(c);
    if (!m || !m->connected) return;
    Room* room = FindRoom(name, m->version);
    if (!room) return Fail(*m, 1, NetErrorCode::GameDoesNotExist, "no room named \"" + name + "\"");
    if (!room->open) return Fail(*m, 1, NetErrorCode::GameClosed, "room \"" + name + "\" is closed");
    if (room->full()) return Fail(*m, 1, NetErrorCode::GameFull, "room \"" + name + "\" is full");
    AddMember(*room, *m, false);
  }

  void JoinRandomRoom(NetClientImpl& c, const std::vector<std::uint8_t>& expectedBytes, int maxPlayers) override {
    Member* m = Find(c);
    if (!m || !m->connected) return;
    NetProperties expected;
    ByteReader r(expectedBytes);
    // Cleared so that a partly read filter is not applied; an empty filter matches any properties.
    if (!ReadNetProperties(r, expected)) expected.clear();
    // Rooms are tried in order of creation and the first match wins.
    for (auto& room : rooms) {
      if (room->version != m->version || !room->open || !room->visible || room->full()) continue;
      // 0 accepts any size; otherwise the room's limit must be equal, not merely large enough.
      if (maxPlayers > 0 && room->maxPlayers != maxPlayers) continue;
      // A property missing from the lobby keys never matches, even if the room has it with the
      // expected value.
      NetProperties listed = room->properties.Subset(room->lobbyKeys);
      bool matches = std::all_of(expected.begin(), expected.end(), [&](const NetProperties::Entry& e) {
        const NetValue* v = listed.Find(e.first);
        return v && *v == e.second;
      });
      if (!matches) continue;
      AddMember(*room, *m, false);
      return;
    }
    Fail(*m, 2, NetErrorCode::NoRandomMatchFound, "no open room to join");
  }

  void LeaveRoom(NetClientImpl& c) override {
    if (Member* m = Find(c)) RemoveFromRoom(*m);
  }

  // Updates the cache first, then routes to the members present now. A buffered message is kept
  // even if nobody receives it.
  void Send(NetClientImpl& c, Outbound o) override {
    Member* m = Find(c);
    if (!m || !m->connected || !m->room) return;
    Room& room = *m->room;
    // Drops the object's Create entry by its `viewId` and messages to its views by `viewIds`, so
    // later joiners do not see a destroyed object.
    if (o.kind == MsgKind::Destroy) {
      std::erase_if(room.cache, [&](const Cached& e) {
        if (e.kind == MsgKind::Create) return e.viewId == o.viewId;
        return std::find(o.viewIds.begin(), o.viewIds.end(), e.viewId) != o.viewIds.end();
      });
    }
    if (o.buffered) room.cache.push_back({o.kind, m->actor, o.timestamp, o.viewId, o.viewIds, o.ownerActor, o.bytes});
    std::vector<Member*> targets;
    for (Member* x : room.members) {
      // Others leaves out the sender, while Master can be the sender itself. The remaining case
      // addresses one actor, and a number not in the room reaches nobody.
      bool hit = o.route == Route::Others   ? x != m
                 : o.route == Route::Master ? x->actor == room.masterActor
                                            : x->actor == o.actor;
      if (hit) targets.push_back(x);
    }
    for (Member* x : targets) Deliver(*x, m->actor, o.timestamp, o.bytes);
  }

  // The sender is told as well, and the event carries just the changes. Bytes that do not decode
  // change nothing.
  void SetRoomProperties(NetClientImpl& c, const std::vector<std::uint8_t>& bytes) override {
    Member* m = Find(c);
    if (!m || !m->room) return;
    NetProperties changes;
    ByteReader r(bytes);
    if (!ReadNetProperties(r, changes)) return;
    m->room->properties.Merge(changes);
    auto encoded = Encode(changes);
    for (Member* x : m->room->members)
      Tell(
          *x, [encoded](NetClientImpl& ci) { ci.OnRoomPropertiesChanged(encoded); }, true);
    LobbyChanged();
  }

  // A negative argument leaves its flag alone: open -1 with visible 0 only hides the room. The
  // event carries both resulting flags.
  void SetRoomFlags(NetClientImpl& c, int open, int visible) override {
    Member* m = Find(c);
    if (!m || !m->room) return;
    Room& room = *m->room;
    if (open >= 0) room.open = open != 0;
    if (visible >= 0) room.visible = visible != 0;
    bool o = room.open, v = room.visible;
    for (Member* x : room.members)
      Tell(
          *x, [o, v](NetClientImpl& ci) { ci.OnRoomFlags(o, v); }, true);
    LobbyChanged();
  }

  // Ignored when the actor is already master or not in the room. No lobby update follows, since
  // entries do not show the master.
  void SetMasterClient(NetClientImpl& c, int actor) override {
    Member* m = Find(c);
    if (!m || !m->room || m->room->masterActor == actor) return;
    Room& room = *m->room;
    if (std::none_of(room.members.begin(), room.members.end(), [&](Member* x) { return x->actor == actor; })) return;
    room.masterActor = actor;
    for (Member* x : room.members)
      Tell(
          *x, [actor](NetClientImpl& ci) { ci.OnMasterChanged(actor); }, true);
  }

  // Renames are announced to the other players only, as the caller already knows its name.
  void SetPlayerName(NetClientImpl& c, const std::string& name) override {
    Member* m = Find(c);
    if (!m) return;
    m->name = name;
    if (!m->room) return;
    int actor = m->actor;
    for (Member* x : m->room->members)
      if (x != m)
        Tell(
            *x, [actor, name](NetClientImpl& ci) { ci.OnPlayerRenamed(actor, name); }, true);
  }

  int CountOfPlayers() const override {
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](auto& m) { return m->connected; }));
  }
  int CountOfPlayersInRooms() const override {
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](auto& m) { return m->room != nullptr; }));
  }
  int CountOfRooms() const override { return static_cast<int>(rooms.size()); }

  // Counts messages cached in the caller's room, or 0 outside one.
  std::size_t CachedCount(const NetClientImpl& c) const override {
    Member* m = Find(c);
    return m && m->room ? m->room->cache.size() : 0;
  }

  void Forget(NetClientImpl& c) override {
    if (Member* m = Find(c)) Remove(*m);
  }
};

LoopbackHub::LoopbackHub() : impl_(std::make_unique<Impl>()) {}

// The client pointers are copied out before the members go. Clients hear of the end last, once the
// hub no longer refers to them.
LoopbackHub::~LoopbackHub() {
  std::vector<NetClientImpl*> clients;
  for (auto& m : impl_->members) clients.push_back(m->client);
  impl_->members.clear();
  impl_->rooms.clear();
  for (NetClientImpl* c : clients) c->ServiceGone();
}

// A client belongs to one service at a time, so a previous one forgets it before it is registered
// here. Attaching twice to the same hub changes nothing, and the new member starts unconnected.
void LoopbackHub::Attach(NetClient& client) {
  NetClientImpl& c = detail::ImplOf(client);
  if (c.service == impl_.get()) return;
  if (c.service) {
    c.service->Forget(c);
    c.ServiceGone();
  }
  auto m = std::make_unique<Impl::Member>();
  m->client = &c;
  impl_->members.push_back(std::move(m));
  c.service = impl_.get();
}

// A client attached elsewhere, or nowhere, is left untouched.
void LoopbackHub::Detach(NetClient& client) {
  NetClientImpl& c = detail::ImplOf(client);
  if (c.service != impl_.get()) return;
  impl_->Forget(c);
  c.ServiceGone();
}

// Acts like a lost connection: the other players see the client leave, and the client itself gets
// OnDropped. It stays attached, so it can connect again.
void LoopbackHub::DropConnection(NetClient& client) {
  NetClientImpl& c = detail::ImplOf(client);
  Impl::Member* m = impl_->Find(c);
  if (!m || !m->connected) return;
  impl_->RemoveFromRoom(*m);
  m->connected = false;
  m->inLobby = false;
  impl_->LobbyChanged();
  Impl::Tell(
      *m, [](NetClientImpl& ci) { ci.OnDropped(DisconnectCause::ConnectionLost); }, false);
}

// Negative values count as 0, and a client not attached here is ignored.
void LoopbackHub::SetPing(NetClient& client, int milliseconds) {
  if (Impl::Member* m = impl_->Find(detail::ImplOf(client))) m->ping = std::max(0, milliseconds);
}

void LoopbackHub::SetClockOffset(std::uint32_t milliseconds) { impl_->clockOffset = milliseconds; }
std::uint32_t LoopbackHub::serverTimestamp() const { return impl_->ServerTime(); }
int LoopbackHub::roomCount() const { return impl_->CountOfRooms(); }

// Goes by name alone, so with the same name under two versions the older room answers. An unknown
// name gives 0.
std::size_t LoopbackHub::cachedCount(std::string_view room) const {
  for (auto& r : impl_->rooms)
    if (r->name == room) return r->cache.size();
  return 0;
}

}  // namespace engine
