// The room client's state and internals (private to engine/net): the room as this client sees
// it, its id table of views, its queues, and the handlers of its service's events.
#pragma once
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/net/NetClient.h"
#include "engine/net/NetCodec.h"
#include "engine/net/detail/NetMessage.h"
#include "engine/net/detail/NetService.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace engine::detail {

// Ids reserved per owner: player objects take actor * kIdsPerActor + 1..99999, room objects
// 1000..99999; scene views author 1..999.
constexpr int kIdsPerActor = 100000;
constexpr int kFirstRoomObjectId = 1000;

// An Instantiate in progress: NetworkView constructors take their ids from the innermost one.
struct CreateContext {
  NetClientImpl* client = nullptr;
  int owner = 0;
  int group = 0;
  bool allocate = true;    // the sender picks new ids; a receiver uses `ids`
  bool finalized = false;  // its create message is written: later views take no id
  std::vector<int> ids;
  std::size_t next = 0;
  std::vector<NetworkView*> claimed;
  std::string path;
  Vector3 position;
  Quaternion rotation;
};
std::vector<CreateContext*>& CreateStack();

struct LobbyEntry {
  RoomInfo info;                         // without properties
  std::vector<std::uint8_t> properties;  // the lobby-listed ones, encoded
};

struct NetClientImpl {
  explicit NetClientImpl(NetClient& owner);

  NetClient& self;
  NetSettings settings;
  bool offline = false;
  NetState state = NetState::Disconnected;
  NetState stateBeforeJoin = NetState::ConnectedToMaster;
  DisconnectCause cause = DisconnectCause::None;
  NetService* service = nullptr;
  bool connectedToService = false;
  bool inLobby = false;
  std::vector<std::shared_ptr<RoomInfo>> roomEntries;
  std::vector<RoomInfoRef> roomList;

  bool inRoom = false;
  RoomInfo room;
  std::vector<std::shared_ptr<NetPlayerInfo>> players;  // by actor number
  std::shared_ptr<NetPlayerInfo> local;
  int masterActor = 0;
  std::string playerName;
  std::uint32_t clockOffset = 0;
  // Grows at every room change, so events of a room this client left are dropped unseen.
  std::uint64_t session = 1;

  bool queueRunning = true;
  int pendingLocal = 0;
  bool dispatching = false;
  std::vector<Outbound> outgoing;
  float sendClock = 0;
  float serializeClock = 0;
  double pausedAt = 0;   // realtime when the app went to the background
  bool resumed = false;  // back from the background: the next Service checks the time away

  struct Buffered {
    int viewId;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Buffered> offlineBuffered;

  std::map<int, NetworkView*> views;  // ordered: streams go out in id order
  std::unordered_set<NetworkView*> bound;
  struct Instance {
    Ref<GameObject> root;
    int owner = 0;
  };
  std::map<int, Instance> instantiated;  // by instantiation id
  std::unordered_map<int, int> nextSeq;

  std::vector<NetListener*> listeners;
  NetStats stats;
  std::string lastError;

  // Incoming, in arrival order, each with the room session it belongs to (0: any).
  struct Entry {
    Inbound message;
    std::uint64_t session;
  };
  std::deque<Entry> queue;
  void Push(Inbound m, bool roomBound);

  template <class F>
  void Notify(F&& f);
  void Error(const std::string& message);
  std::uint32_t Now() const;
  int localActor() const { return local ? local->actorNumber : 0; }
  bool IsMaster() const;
  NetPlayer PlayerOf(int actor) const;
  bool othersInRoom() const { return inRoom && players.size() > 1; }

  // Views.
  void Bind(NetworkView* v);
  void Unbind(NetworkView* v);
  bool Register(NetworkView* v, int id);
  void Unregister(NetworkView* v);
  int AllocateViewId(int owner);
  void FinalizeCreates();
  GameObject* Create(std::string_view path, const Vector3& pos, const Quaternion& rot, int group, bool roomObject);
  bool DestroyObject(GameObject* g, bool sendToOthers);
  void DestroyOwnedBy(int actor);
  void DestroyAllInstantiated();

  // Messages.
  bool SendCall(NetworkView& v, std::string_view method, RpcTarget target, const NetPlayer* player,
                const ByteWriter& bytes);
  void DeliverLocal(const ByteWriter& bytes);
  void QueueOutgoing(Outbound o);
  void SendOutgoing();
  void Process(const Inbound& m);
  void RunCall(const std::uint8_t* data, std::size_t size, int sender, std::uint32_t timestamp);
  void RunStream(const std::uint8_t* data, std::size_t size, int sender, std::uint32_t timestamp);
  void RunCreate(const std::uint8_t* data, std::size_t size, int sender);
  void RunDestroy(const std::uint8_t* data, std::size_t size);
  void WriteStreams();
  void Dispatch();

  // Room state.
  void EnterRoom(const JoinSnapshot& s);
  void LeaveRoomLocal();
  void ResetRoomState();
  void ServiceGone();

  // Service events.
  void OnConnected();
  void OnLobbyJoined(const std::vector<LobbyEntry>& entries);
  void OnRoomList(const std::vector<LobbyEntry>& entries, bool notify);
  void OnJoined(const JoinSnapshot& s);
  void OnJoinFailed(int operation, const NetFailure& f);  // 0 create, 1 join, 2 random
  void OnPlayerJoined(int actor, const std::string& name);
  void OnPlayerLeft(int actor, int newMaster);
  void OnMasterChanged(int actor);
  void OnRoomPropertiesChanged(const std::vector<std::uint8_t>& changes);
  void OnRoomFlags(bool open, bool visible);
  void OnPlayerRenamed(int actor, const std::string& name);
  void OnDropped(DisconnectCause cause);
};

}  // namespace engine::detail

#include "engine/net/NetBehaviour.h"
#include "engine/scene/World.h"

namespace engine::detail {

// Registered listeners first (in registration order), then this client's active NetBehaviours
// in creation order; each is checked again just before its turn.
template <class F>
void NetClientImpl::Notify(F&& f) {
  NetClient::Scope scope(self);
  auto ls = listeners;
  for (NetListener* l : ls)
    if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) f(*l);
  std::vector<Ref<NetBehaviour>> behaviours;
  for (NetBehaviour* b : FindObjectsOfType<NetBehaviour>())
    if (&b->netClient() == &self &&
        std::find(listeners.begin(), listeners.end(), static_cast<NetListener*>(b)) == listeners.end())
      behaviours.emplace_back(b);
  for (auto& r : behaviours)
    if (NetBehaviour* b = r.get(); b && b->isActiveAndEnabled()) f(static_cast<NetListener&>(*b));
}

}  // namespace engine::detail
