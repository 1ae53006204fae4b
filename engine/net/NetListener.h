// The room client's notifications. A client calls them on every listener registered with it
// (NetClient::AddListener) and on every active NetBehaviour that belongs to it, on the main
// thread: at once for offline operations, otherwise while it dispatches incoming messages.
#pragma once
#include "engine/net/NetTypes.h"

namespace engine {

class NetListener {
 public:
  virtual ~NetListener() = default;

  virtual void OnConnectedToNet() {}
  virtual void OnConnectedToMaster() {}
  virtual void OnFailedToConnectToNet(DisconnectCause /*cause*/) {}
  virtual void OnConnectionFail(DisconnectCause /*cause*/) {}
  virtual void OnDisconnectedFromNet() {}

  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnReceivedRoomListUpdate() {}

  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  virtual void OnNetCreateRoomFailed(const NetFailure& /*codeAndMsg*/) {}
  virtual void OnNetJoinRoomFailed(const NetFailure& /*codeAndMsg*/) {}
  virtual void OnNetRandomJoinFailed(const NetFailure& /*codeAndMsg*/) {}
  virtual void OnRoomPropertiesChanged(const NetProperties& /*changed*/) {}

  virtual void OnNetPlayerConnected(const NetPlayer& /*newPlayer*/) {}
  virtual void OnNetPlayerDisconnected(const NetPlayer& /*player*/) {}
  virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
};

class NetStream;

// A behaviour whose state follows its object's network view: the owner's copy writes, every
// other client's copy reads, in the same order (see NetStream).
class NetObserved {
 public:
  virtual ~NetObserved() = default;
  virtual void OnNetSerializeView(NetStream& stream, const NetMessageInfo& info) = 0;
};

}  // namespace engine
