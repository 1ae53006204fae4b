// Shared pieces of the room client's tests: a probe behaviour with remote calls and a state
// stream, a listener that records notifications, test templates and fixtures.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/Net.h"
#include "engine/testing/TestWorld.h"

namespace nettest {

using namespace engine;

std::vector<std::string>& Log();

// Remote calls of every kind the tests need, a stream of four values, and its creation facts.
class Probe : public NetBehaviour, public NetObserved {
 public:
  static void Describe(TypeBuilder& t);

  void Note(std::string text);
  void Chain(std::string text);  // sends Note inside the call
  void Hit(float damage, Vector3 where, int shooter, bool lethal);
  void Who(NetPlayer player) { lastPlayer = player; }
  void Stamp(int n, const NetMessageInfo& info);
  void Spin(Quaternion q, double t) {
    lastRotation = q;
    lastTime = t;
  }

  void OnNetSerializeView(NetStream& stream, const NetMessageInfo& info) override;
  void Awake() override;

  // Received values.
  std::vector<std::string> notes;
  float damage = 0;
  Vector3 where;
  int shooter = 0;
  bool lethal = false;
  int hits = 0;
  NetPlayer lastPlayer;
  NetMessageInfo lastInfo;
  int lastN = 0;
  Quaternion lastRotation;
  double lastTime = 0;
  // Streamed state.
  Vector3 synced;
  float health = 1;
  bool dead = false;
  int ammo = 0;
  int streamReads = 0;
  // What the creation step saw.
  int awakeViewId = -1;
  bool awakeIsMine = false;
};

// A second component with a call of the same name and the same arguments.
class Echo : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);
  void Note(std::string text);
};

// A component whose Note takes other arguments.
class Picky : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);
  void Note(int n);
};

// Records each notification as text, in order.
class Recorder : public NetListener {
 public:
  std::vector<std::string> events;
  NetFailure lastFailure;
  void OnConnectedToNet() override { events.push_back("connected"); }
  void OnConnectedToMaster() override { events.push_back("master"); }
  void OnFailedToConnectToNet(DisconnectCause c) override { events.push_back(std::string("failed:") + ToString(c)); }
  void OnConnectionFail(DisconnectCause c) override { events.push_back(std::string("lost:") + ToString(c)); }
  void OnDisconnectedFromNet() override { events.push_back("disconnected"); }
  void OnJoinedLobby() override { events.push_back("lobby"); }
  void OnReceivedRoomListUpdate() override { events.push_back("roomlist"); }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnLeftRoom() override { events.push_back("left"); }
  void OnNetCreateRoomFailed(const NetFailure& f) override { Failed("createfailed", f); }
  void OnNetJoinRoomFailed(const NetFailure& f) override { Failed("joinfailed", f); }
  void OnNetRandomJoinFailed(const NetFailure& f) override { Failed("randomfailed", f); }
  void OnRoomPropertiesChanged(const NetProperties&) override { events.push_back("props"); }
  void OnNetPlayerConnected(const NetPlayer& p) override { events.push_back("+" + std::to_string(p.actorNumber())); }
  void OnNetPlayerDisconnected(const NetPlayer& p) override { events.push_back("-" + std::to_string(p.actorNumber())); }
  void OnMasterClientSwitched(const NetPlayer& p) override {
    events.push_back("master=" + std::to_string(p.actorNumber()));
  }
  bool Has(const std::string& e) const;
  void Clear() { events.clear(); }

 private:
  void Failed(const char* what, const NetFailure& f) {
    lastFailure = f;
    events.push_back(std::string(what) + ":" + std::to_string(f.code));
  }
};

// "Test/Probe": a view and a Probe. "Test/Pair": a view, a Probe and an Echo. "Test/Bare": no view.
void RegisterTemplates();

// A headless world, the default client fresh, quiet error lines.
class NetFixture : public ::testing::Test {
 protected:
  NetFixture();
  ~NetFixture() override;
  engine::testing::TestWorld world;
  NetClient& client = net::DefaultClient();
};

// NetFixture with the default client offline and in a room.
class OfflineRoom : public NetFixture {
 protected:
  OfflineRoom();
  Probe* SpawnProbe(const char* path = "Test/Probe");
};

// Three clients on one hub, attached and connected; `a` creates room "r", the others may join.
class HubRoom : public NetFixture {
 protected:
  HubRoom();
  ~HubRoom() override;
  // Steps one frame, after every client flushed what it has to send.
  void Exchange(int frames = 1);
  void Join(NetClient& c, const char* room = "r");
  template <class T>
  static T* CopyOn(NetClient& c, int viewId) {
    NetworkView* v = c.FindView(viewId);
    return v ? v->GetComponent<T>() : nullptr;
  }

  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
  NetClient c;
  Recorder ra, rb, rc;
};

}  // namespace nettest
