// The room client's small types: states, call targets, error codes, room options and entries,
// settings, and what a receiver learns about a message.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/NetPlayer.h"
#include "engine/net/NetValue.h"

namespace engine {

enum class NetState {
  Disconnected,
  Connecting,
  ConnectedToMaster,  // connected (or offline), in no lobby and no room
  JoinedLobby,
  Joining,  // a create or join is on its way
  Joined,
};
const char* ToString(NetState s);

enum class DisconnectCause {
  None,
  NoService,          // Connect found no service to reach (the desktop build has none)
  ClientDisconnect,   // Disconnect was called
  ConnectionLost,     // the service dropped the connection
  BackgroundTimeout,  // the app stayed in the background longer than NetSettings::backgroundTimeout
};
const char* ToString(DisconnectCause c);

// Who a remote call reaches. The buffered targets are also kept by the room and replayed, in
// order, to players who join later (until the view is destroyed).
enum class RpcTarget { All, Others, MasterClient, AllBuffered, OthersBuffered };

// 16-bit error codes of failed room operations.
namespace NetErrorCode {
constexpr std::int16_t OperationNotAllowed = -3;  // wrong state: not connected, already in a room...
constexpr std::int16_t NoRandomMatchFound = 32760;
constexpr std::int16_t GameDoesNotExist = 32758;
constexpr std::int16_t GameClosed = 32764;
constexpr std::int16_t GameFull = 32765;
constexpr std::int16_t GameIdAlreadyExists = 32766;
}  // namespace NetErrorCode

struct NetFailure {
  std::int16_t code = 0;
  std::string message;
};

struct RoomOptions {
  bool isOpen = true;
  bool isVisible = true;
  int maxPlayers = 0;  // 0: no limit
  NetProperties customRoomProperties;
  // Keys of customRoomProperties that the lobby's room list shows.
  std::vector<std::string> customRoomPropertiesForLobby;
};

// A room as a lobby lists it, or (for the client's own room) with every property.
struct RoomInfo {
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  int playerCount = 0;
  int maxPlayers = 0;
  // Set on an entry the client still holds once the room left the lobby's list.
  bool removedFromList = false;
  NetProperties customProperties;
  std::vector<std::string> propertiesListedInLobby;
};
// Lobby entries are shared and updated in place, so a held entry sees the room fill or close.
using RoomInfoRef = std::shared_ptr<const RoomInfo>;

struct NetMessageInfo {
  NetPlayer sender;                   // none when the sender already left
  std::uint32_t serverTimestamp = 0;  // milliseconds on the network clock at sending
  double timestamp = 0;               // the same in seconds
  int viewId = 0;
};

struct NetSettings {
  // "mf" followed by a version number; clients of different versions never meet.
  std::string gameVersion = "mf1.0";
  int sendRate = 20;             // outgoing messages leave this many times per second (or at a flush)
  int serializationRate = 10;    // state streams are written this many times per second
  float backgroundTimeout = 60;  // seconds the connection is held while the app is in the background
};

struct NetStats {
  long callsSent = 0;
  long callsRun = 0;
  long callsIgnored = 0;   // addressed to a view this client does not have
  long callsRejected = 0;  // no receiver, or arguments of the wrong types
  long streamsSent = 0;
  long streamsRead = 0;
  long bytesSent = 0;
};

}  // namespace engine
