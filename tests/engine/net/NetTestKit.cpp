// The probe components, templates and fixtures shared by the room client's tests.
#include "NetTestKit.h"

#include <algorithm>

#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"

namespace nettest {

MF_COMPONENT(Probe);
MF_COMPONENT(Echo);
MF_COMPONENT(Picky);

// One log serves all components of all clients, so it shows the order of calls across objects,
// which a probe's own notes can't. NetFixture clears it for each test.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

void Probe::Describe(TypeBuilder& t) {
  // Echo registers "Note" with the same argument and Picky with an int, so a test can see which
  // components one call reaches.
  net::Rpc(t, "Note", &Probe::Note);
  net::Rpc(t, "Chain", &Probe::Chain);
  net::Rpc(t, "Hit", &Probe::Hit);
  net::Rpc(t, "Who", &Probe::Who);
  net::Rpc(t, "Stamp", &Probe::Stamp);
  net::Rpc(t, "Spin", &Probe::Spin);
}

void Probe::Note(std::string text) {
  notes.push_back(text);
  Log().push_back(text);
}

void Probe::Chain(std::string text) {
  Log().push_back(text + " begins");
  // The log shows when the inner call ran: for "x", a local call made at once gives "x begins", "x
  // inner", "x ends".
  networkView()->Rpc("Note", RpcTarget::All, text + " inner");
  Log().push_back(text + " ends");
}

void Probe::Hit(float d, Vector3 w, int s, bool l) {
  damage = d;
  where = w;
  shooter = s;
  lethal = l;
  // The count tells a call that never came from one whose arguments equal the defaults.
  ++hits;
}

void Probe::Stamp(int n, const NetMessageInfo& info) {
  lastN = n;
  lastInfo = info;
}

// Both branches must keep the same order and types, since the values carry no names. A new value
// has to be added at the same place in each.
void Probe::OnNetSerializeView(NetStream& stream, const NetMessageInfo&) {
  if (stream.isWriting()) {
    stream.SendNext(transform().position());
    stream.SendNext(health);
    stream.SendNext(dead);
    stream.SendNext(ammo);
  } else {
    synced = stream.ReceiveNext<Vector3>();
    health = stream.ReceiveNext<float>();
    dead = stream.ReceiveNext<bool>();
    ammo = stream.ReceiveNext<int>();
    ++streamReads;
  }
}

void Probe::Awake() {
  // A probe without a view keeps -1 and false.
  if (NetworkView* v = networkView()) {
    awakeViewId = v->viewId();
    awakeIsMine = v->isMine();
  }
}

void Echo::Describe(TypeBuilder& t) { net::Rpc(t, "Note", &Echo::Note); }
void Echo::Note(std::string text) { Log().push_back("echo " + text); }

void Picky::Describe(TypeBuilder& t) { net::Rpc(t, "Note", &Picky::Note); }
void Picky::Note(int n) { Log().push_back("picky " + std::to_string(n)); }

bool Recorder::Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

// Every fixture calls this, so the same paths are registered again for each test.
void RegisterTemplates() {
  Templates::Register("Test/Probe", [](GameObject& g) {
    g.AddComponent<NetworkView>();
    g.AddComponent<Probe>();
  });
  Templates::Register("Test/Pair", [](GameObject& g) {
    // Here the Probe comes before the view, the reverse of "Test/Probe", so code that looks for
    // the view must not depend on the order of components.
    g.AddComponent<Probe>();
    g.AddComponent<NetworkView>();
    g.AddComponent<Echo>();
  });
  Templates::Register("Test/Bare", [](GameObject& g) { g.AddComponent<Echo>(); });
}

NetFixture::NetFixture() {
  Debug::quiet = true;
  // The default client is shared by the whole process, so it is reset before and after each test
  // to keep rooms and settings from leaking into the next.
  client.Reset();
  Log().clear();
  RegisterTemplates();
}

NetFixture::~NetFixture() {
  // Reset comes before quiet is lifted, so error lines it may cause stay hidden.
  client.Reset();
  Debug::quiet = false;
}

OfflineRoom::OfflineRoom() {
  // Offline mode comes first, so the room is made without a hub.
  client.SetOfflineMode(true);
  client.CreateRoom("");
}

Probe* OfflineRoom::SpawnProbe(const char* path) {
  GameObject* g = client.Instantiate(path, Vector3(), Quaternion::identity);
  // The result is null both when nothing was made and when the template has no Probe, as with
  // "Test/Bare".
  return g ? g->GetComponent<Probe>() : nullptr;
}

HubRoom::HubRoom() {
  NetClient* all[] = {&a, &b, &c};
  Recorder* recorders[] = {&ra, &rb, &rc};
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    hub.Attach(*all[i]);
    all[i]->SetPlayerName(names[i]);
    all[i]->AddListener(recorders[i]);
    all[i]->Connect();
  }
  // Connect is answered at a dispatch, so this step has to come before a can create its room; the
  // step at the end answers that request.
  world.Step();
  RoomOptions o;
  o.maxPlayers = 3;
  o.customRoomProperties.Set("map", 2);
  o.customRoomProperties.Set("creator", "A");
  o.customRoomPropertiesForLobby = {"creator"};
  a.CreateRoom("r", o);
  world.Step();
}

// `a` is the default client, which outlives the fixture, so it must not keep a pointer to ra.
HubRoom::~HubRoom() { a.RemoveListener(&ra); }

void HubRoom::Exchange(int frames) {
  for (int i = 0; i < frames; ++i) {
    // All three are flushed before the step, so what they send in one frame crosses together.
    a.SendOutgoingCommands();
    b.SendOutgoingCommands();
    c.SendOutgoingCommands();
    world.Step();
  }
}

void HubRoom::Join(NetClient& who, const char* room) {
  who.JoinRoom(room);
  // One exchange carries the request and its answer, so tests can look for copies right after
  // Join. A failed join isn't reported here.
  Exchange();
}

}  // namespace nettest
