// NetClient: the room client. One per player of a process: the game's own is net::Client()
// (by default net::DefaultClient()); tests put more of them in one room through a LoopbackHub.
//
// Modes. Offline mode is a room on the device: operations answer at once (their callbacks run
// inside the call), the device is owner, master client and only member, and a call to All or
// to the master client runs inside the send, re-entrantly, in send order; Others reaches
// nobody (buffered variants are kept all the same); offline, calls run even outside a room.
// Online needs a service: Connect reaches the
// LoopbackHub the client is attached to, and with none (the desktop build) fails with state
// Disconnected, cause NoService and OnFailedToConnectToNet at the next dispatch.
//
// Messages. Calls this client addresses to itself run at once unless the message queue is
// paused or earlier self-calls still wait; then they wait in order with everything incoming.
// Incoming messages run when the client dispatches (every frame before Update), in arrival
// order, and wait while the queue is paused. Outgoing messages leave at the send rate or at
// SendOutgoingCommands; state streams are written at the serialization rate (end of frame).
//
// Several clients in one process share the one World: each keeps its own copies of the
// network objects, whose views name their client; code run for a client (its dispatch, its
// callbacks, its Instantiate, or a Scope) sees it as net::Client(). Behaviours on a network
// object should ask their own view or NetBehaviour::netClient() rather than net::Client().
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetListener.h"
#include "engine/net/NetPlayer.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetValue.h"

namespace engine {

class GameObject;
class NetworkView;
class LoopbackHub;
class NetClient;
namespace detail {
struct NetClientImpl;
NetClientImpl& ImplOf(NetClient& c);
}  // namespace detail

class NetClient {
 public:
  NetClient();
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // Back to a fresh client (offline off, disconnected, no room, empty queues, default settings,
  // no listeners) without any callback. Network objects it made are destroyed.
  void Reset();

  NetSettings& settings();
  const NetSettings& settings() const;
  const std::string& gameVersion() const;
  void SetGameVersion(std::string version);

  // Modes and connection.
  bool offlineMode() const;
  // On: leaves any service connection, then the client is connected to its device
  // (ConnectedToMaster, OnConnectedToMaster). Off: leaves the offline room, then Disconnected.
  void SetOfflineMode(bool on);
  // Starts connecting; false when it can't start (offline mode, already connected, no service).
  bool Connect();
  // Leaves the room and the service; in offline mode this also ends offline mode.
  void Disconnect();
  NetState state() const;
  bool connected() const;
  // Connected and between operations (in the lobby, on the master or in a room).
  bool connectedAndReady() const;
  DisconnectCause disconnectCause() const;

  // Lobby.
  bool JoinLobby();
  bool LeaveLobby();
  bool insideLobby() const;
  // The lobby's visible rooms of this game version (entries update in place).
  const std::vector<RoomInfoRef>& roomList() const;
  int countOfPlayers() const;
  int countOfPlayersInRooms() const;
  int countOfPlayersOnMaster() const;
  int countOfRooms() const;

  // Rooms. Each answers with OnCreatedRoom/OnJoinedRoom or its failure callback.
  bool CreateRoom(std::string_view name, const RoomOptions& options = {});
  bool JoinRoom(std::string_view name);
  bool JoinRandomRoom(const NetProperties& expectedProperties = {}, int expectedMaxPlayers = 0);
  bool LeaveRoom();
  bool inRoom() const;
  const RoomInfo* room() const;  // nullptr outside a room
  // Room changes reach every member (OnRoomPropertiesChanged); a no-value entry removes a key.
  bool SetRoomProperties(const NetProperties& changes);
  bool SetRoomOpen(bool open);
  bool SetRoomVisible(bool visible);

  // Players.
  NetPlayer localPlayer() const;
  int localActorNumber() const;
  std::vector<NetPlayer> playerList() const;  // by actor number, this client included
  std::vector<NetPlayer> otherPlayers() const;
  NetPlayer FindPlayer(int actorNumber) const;
  NetPlayer masterClient() const;
  bool isMasterClient() const;
  // Asks for `player` to become the master client; every member hears OnMasterClientSwitched.
  bool SetMasterClient(const NetPlayer& player);
  const std::string& playerName() const;
  void SetPlayerName(std::string name);

  // Round-trip time to the service in milliseconds (0 offline).
  int GetPing() const;
  // The network clock: milliseconds that wrap at 2^32, and seconds that wrap at 4294967.295.
  std::uint32_t serverTimestamp() const;
  double time() const;
  void FetchServerTimestamp();
  // Shifts the offline clock (tests of the wrap); online clients read their service's clock.
  void SetClockOffset(std::uint32_t milliseconds);

  bool isMessageQueueRunning() const;
  void SetMessageQueueRunning(bool running);
  // Sends everything waiting to go out now.
  void SendOutgoingCommands();

  // Network objects. The template's views get ids and this client as owner (or the room as
  // owner, master client only) before any Awake; Awake runs inside the call; every member gets
  // a copy, and later joiners too. nullptr outside a room (offline too), when the template
  // does not load or has no NetworkView.
  GameObject* Instantiate(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                          int group = 0);
  GameObject* InstantiateRoomObject(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                                    int group = 0);
  // Destroys a network object on every client (its owner or the master client may). The views
  // leave the id table at once; the object goes at the end of the frame.
  bool Destroy(GameObject* object);
  bool Destroy(NetworkView* view);
  NetworkView* FindView(int viewId) const;

  void AddListener(NetListener* listener);
  void RemoveListener(NetListener* listener);

  const NetStats& stats() const;
  // The last error this client logged (a rejected call, a bad stream...), for tests.
  const std::string& lastError() const;
  // Buffered calls and instantiations the room keeps for later joiners.
  std::size_t bufferedCount() const;

  // Frame work, run by the module's frame hooks for every client: incoming messages before
  // Update, streams and the send clock at the end of the frame.
  void DispatchIncoming();
  void Service(float unscaledDeltaTime);

  // Makes a client net::Client() while it lives (what dispatch does for the client it serves).
  class Scope {
   public:
    explicit Scope(NetClient& c);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

 private:
  friend class NetworkView;
  friend detail::NetClientImpl& detail::ImplOf(NetClient& c);
  std::unique_ptr<detail::NetClientImpl> impl_;
};

namespace net {
// The client that code running now belongs to: the one being dispatched, instantiated into or
// put in scope, else the default client.
NetClient& Client();
NetClient& DefaultClient();
}  // namespace net

}  // namespace engine
