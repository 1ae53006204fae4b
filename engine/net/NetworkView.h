// NetworkView: names an object across the clients of a room. Its id is unique in the room and
// never 0; it has an owner (none for a room object, which the master client controls), belongs
// to one client (a process may hold several clients, each with its own copies), carries remote
// calls by operation name to the components of its object, and its object's NetObserved
// components form its state stream.
//
// Ids: views created by NetClient::Instantiate get theirs at construction, before any Awake,
// so a creation step already sees its id and owner. A view authored in a scene (a "scene
// view", a room object that every client's copy of the scene holds) takes its authored
// `viewId` (1..999 by convention) when the scene loads, or from SetViewId in code.
#pragma once
#include <string_view>
#include <vector>

#include "engine/net/NetCodec.h"
#include "engine/net/NetListener.h"
#include "engine/net/NetTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class NetClient;
class TypeBuilder;

namespace detail {
struct NetClientImpl;
// A writer borrowed from a small pool, so nested calls each get their own buffer.
class ScratchWriter {
 public:
  ScratchWriter();
  ~ScratchWriter();
  ScratchWriter(const ScratchWriter&) = delete;
  ScratchWriter& operator=(const ScratchWriter&) = delete;
  ByteWriter& w;
};
void WriteRpcHeader(ByteWriter& w, int viewId, std::string_view method);
}  // namespace detail

class NetworkView final : public Behaviour {
 public:
  NetworkView();
  ~NetworkView() override;
  static void Describe(TypeBuilder& t);

  int viewId() const { return viewId_; }
  // Binds a scene view to `id` on its client; false (and an error line) when the id is 0 or
  // already taken there, or the view is already bound.
  bool SetViewId(int id);
  int ownerActor() const { return ownerActor_; }
  bool isRoomObject() const { return ownerActor_ == 0; }
  bool isSceneView() const { return sceneView_; }
  // The owning player; none for a room object (and once the owner left).
  NetPlayer owner() const;
  // Who simulates the object: its owner, or the master client for a room object.
  NetPlayer controller() const;
  // This client owns the view, or it is a room object and this client is the master client.
  bool isMine() const;
  // The id of the first view of the Instantiate that made this object (0 for scene views).
  int instantiationId() const { return instantiationId_; }
  int group() const { return group_; }
  NetClient* client() const { return client_; }

  // Calls `method` on every component of this object that lists it, on the target clients,
  // with these arguments in this order (inactive objects and disabled components receive it
  // too). False when nothing could be sent (no id, no client, no room, no such player).
  template <class... A>
  bool Rpc(std::string_view method, RpcTarget target, const A&... args) {
    detail::ScratchWriter s;
    detail::WriteRpcHeader(s.w, viewId_, method);
    WriteNetValues(s.w, args...);
    return SendEncoded(method, target, nullptr, s.w);
  }
  template <class... A>
  bool Rpc(std::string_view method, const NetPlayer& target, const A&... args) {
    detail::ScratchWriter s;
    detail::WriteRpcHeader(s.w, viewId_, method);
    WriteNetValues(s.w, args...);
    return SendEncoded(method, RpcTarget::All, &target, s.w);
  }

  // The components of this object that write and read its state stream, in component order.
  std::vector<NetObserved*> observed() const;

  void Awake() override;
  // Takes the authored viewId when the view has none yet (scene loads call it for every view).
  void BindAuthoredId();

 private:
  friend class NetClient;
  friend struct detail::NetClientImpl;
  bool SendEncoded(std::string_view method, RpcTarget target, const NetPlayer* player, const ByteWriter& bytes);

  NetClient* client_ = nullptr;
  int viewId_ = 0;
  int authoredId_ = 0;
  int ownerActor_ = 0;
  int instantiationId_ = 0;
  int group_ = 0;
  bool sceneView_ = true;
};

}  // namespace engine
