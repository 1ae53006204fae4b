// What a connected client talks to (private to engine/net). Requests answer by pushing events
// into the client's incoming queue; the client applies them when it dispatches.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"
#include "engine/net/detail/NetMessage.h"

namespace engine::detail {

class NetService {
 public:
  virtual ~NetService() = default;
  virtual std::uint32_t ServerTime() const = 0;
  virtual int PingOf(const NetClientImpl& c) const = 0;

  virtual void Connect(NetClientImpl& c) = 0;
  // Leaves room and lobby at once; the client reports its own callbacks.
  virtual void Disconnect(NetClientImpl& c) = 0;
  virtual void JoinLobby(NetClientImpl& c) = 0;
  virtual void LeaveLobby(NetClientImpl& c) = 0;
  virtual void CreateRoom(NetClientImpl& c, const std::string& name, const RoomOptions& options,
                          const std::vector<std::uint8_t>& properties) = 0;
  virtual void JoinRoom(NetClientImpl& c, const std::string& name) = 0;
  virtual void JoinRandomRoom(NetClientImpl& c, const std::vector<std::uint8_t>& expected, int maxPlayers) = 0;
  virtual void LeaveRoom(NetClientImpl& c) = 0;

  virtual void Send(NetClientImpl& c, Outbound message) = 0;
  virtual void SetRoomProperties(NetClientImpl& c, const std::vector<std::uint8_t>& changes) = 0;
  // -1 leaves a flag as it is.
  virtual void SetRoomFlags(NetClientImpl& c, int open, int visible) = 0;
  virtual void SetMasterClient(NetClientImpl& c, int actor) = 0;
  virtual void SetPlayerName(NetClientImpl& c, const std::string& name) = 0;

  virtual int CountOfPlayers() const = 0;
  virtual int CountOfPlayersInRooms() const = 0;
  virtual int CountOfRooms() const = 0;
  virtual std::size_t CachedCount(const NetClientImpl& c) const = 0;
  // The client is going away or being reset: forget it without telling it anything.
  virtual void Forget(NetClientImpl& c) = 0;
};

}  // namespace engine::detail
