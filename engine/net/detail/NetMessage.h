// Messages between a client and its service (private to engine/net): what goes out, with its
// routing, and what comes in, in arrival order.
//   call     = kind | view id (varint) | name id (varint; 0: then the name) | value list
//   stream   = kind | view id | value list
//   create   = kind | template path | position | rotation | group | owner | view ids
//   destroy  = kind | instantiation id | view id
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"

namespace engine::detail {

struct NetClientImpl;

enum class MsgKind : std::uint8_t { Call = 1, Stream = 2, Create = 3, Destroy = 4 };

enum class Route { Others, Master, Player };

struct Outbound {
  MsgKind kind = MsgKind::Call;
  Route route = Route::Others;
  int actor = 0;             // Route::Player
  bool buffered = false;     // kept by the room for later joiners
  int viewId = 0;            // calls and streams: the view; creates and destroys: the instantiation id
  std::vector<int> viewIds;  // creates and destroys: every view of the object
  int ownerActor = 0;        // creates
  std::uint32_t timestamp = 0;
  std::vector<std::uint8_t> bytes;
};

struct Inbound {
  bool local = false;  // a call this client addressed to itself
  int sender = 0;
  std::uint32_t timestamp = 0;
  std::vector<std::uint8_t> bytes;            // a message, or
  std::function<void(NetClientImpl&)> apply;  // a service event (joins, leaves, answers)
};

// What a client learns when it enters a room.
struct JoinSnapshot {
  bool created = false;
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  int maxPlayers = 0;
  std::vector<std::uint8_t> properties;  // encoded NetProperties
  std::vector<std::string> lobbyKeys;
  std::vector<std::pair<int, std::string>> players;  // actor number, name
  int localActor = 0;
  int masterActor = 0;
};

}  // namespace engine::detail
