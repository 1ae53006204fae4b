// A behaviour's own network view and its client follow every change of the components and
// parents they are found on, asked again straight after each change (the answers are kept).
#include <functional>

#include "NetTestKit.h"

namespace nettest {
namespace {

using ViewLookup = HubRoom;

// One step of a script: the name goes into the failure trace, and apply changes the behaviour's
// own object, the other one, or the world.
struct Change {
  const char* name;
  std::function<void(GameObject& self, GameObject& other)> apply;
};

TEST_F(ViewLookup, OwnViewFollowsEveryChangeOfTheComponents) {
  // The order matters, since each step works on what the steps before it left behind. "The view
  // destroyed now" needs the view added just before it, for example.
  const Change changes[] = {
      {"a view added", [](GameObject& g, GameObject&) { g.AddComponent<NetworkView>(); }},
      {"the view destroyed now",
       [](GameObject& g, GameObject&) { Object::DestroyImmediate(g.GetComponent<NetworkView>()); }},
      {"a view added again", [](GameObject& g, GameObject&) { g.AddComponent<NetworkView>(); }},
      {"a second view, then the first marked for destruction",
       [](GameObject& g, GameObject&) {
         // Fetched before the second view is added, so that it is the older one that gets marked.
         NetworkView* first = g.GetComponent<NetworkView>();
         g.AddComponent<NetworkView>();
         Object::Destroy(first);
       }},
      {"marked, then a new one in the same frame",
       [](GameObject& g, GameObject&) {
         // The marked view stays on the object until the frame ends, so for a while it sits there
         // beside its replacement.
         Object::Destroy(g.GetComponent<NetworkView>());
         g.AddComponent<NetworkView>();
       }},
      {"the view marked", [](GameObject& g, GameObject&) { Object::Destroy(g.GetComponent<NetworkView>()); }},
      {"another object's view added", [](GameObject&, GameObject& o) { o.AddComponent<NetworkView>(); }},
      {"the frame ends", [this](GameObject&, GameObject&) { world.Step(); }},
      {"a view added after the frame", [](GameObject& g, GameObject&) { g.AddComponent<NetworkView>(); }},
  };
  // Run from both starts, because with a view present first the Probe is added to an object that
  // already has its answer.
  for (bool startWithView : {false, true}) {
    GameObject* self = GameObject::Create("self");
    GameObject* other = GameObject::Create("other");
    if (startWithView) self->AddComponent<NetworkView>();
    Probe* p = self->AddComponent<Probe>();
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(c.name) + (startWithView ? ", starting with a view" : ""));
      // Not just a precondition: asking here makes the behaviour keep an answer. Without it the
      // change might meet nothing kept, and a stale answer would go unnoticed.
      ASSERT_EQ(p->networkView(), self->GetComponent<NetworkView>());
      c.apply(*self, *other);
      EXPECT_EQ(p->networkView(), self->GetComponent<NetworkView>());
      // With no view at all, isMine must be false.
      EXPECT_EQ(p->isMine(), self->GetComponent<NetworkView>() && self->GetComponent<NetworkView>()->isMine());
    }
    Object::Destroy(self);
    Object::Destroy(other);
    // The step carries out the two destructions, so the second round starts without leftovers from
    // the first.
    world.Step();
  }
}

TEST_F(ViewLookup, ClientFollowsTheViewsOfTheParents) {
  Join(b);
  // `other` carries a view of client b; the behaviour's own object starts with none.
  const Change changes[] = {
      {"put below b's object", [](GameObject& g, GameObject& o) { g.transform().SetParent(&o.transform()); }},
      {"taken out again", [](GameObject& g, GameObject&) { g.transform().SetParent(nullptr); }},
      {"put below again", [](GameObject& g, GameObject& o) { g.transform().SetParent(&o.transform()); }},
      {"a view of its own", [](GameObject& g, GameObject&) { g.AddComponent<NetworkView>(); }},
      {"its own view marked", [](GameObject& g, GameObject&) { Object::Destroy(g.GetComponent<NetworkView>()); }},
      {"the frame ends", [this](GameObject&, GameObject&) { world.Step(); }},
      {"the parent's view marked", [](GameObject&, GameObject& o) { Object::Destroy(o.GetComponent<NetworkView>()); }},
      {"the frame ends again", [this](GameObject&, GameObject&) { world.Step(); }},
  };
  // Instantiated through b, so the view on this object belongs to that client and not to the
  // default one.
  GameObject* other = b.Instantiate("Test/Probe", Vector3(), Quaternion::identity);
  ASSERT_NE(other, nullptr);
  GameObject* self = GameObject::Create("self");
  Probe* p = self->AddComponent<Probe>();
  // Works the answer out afresh each time by walking up the parents, to compare with the kept one.
  // No view, or a view without a client, falls back to the default client.
  auto expected = [&]() -> NetClient* {
    NetworkView* v = self->GetComponentInParent<NetworkView>(true);
    return v && v->client() ? v->client() : &net::DefaultClient();
  };
  // Asked once before the first change so that an answer is already kept when the parent changes.
  ASSERT_EQ(&p->netClient(), &net::DefaultClient());
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply(*self, *other);
    EXPECT_EQ(&p->netClient(), expected());
  }
  // Checked against the default client directly, not through expected(): both views are gone by
  // now, so nothing in the parents can name another.
  EXPECT_EQ(&p->netClient(), &net::DefaultClient());
  // A client set on the behaviour wins over any view.
  p->SetNetClient(&c);
  EXPECT_EQ(&p->netClient(), &c);
  Object::Destroy(self);
  Object::Destroy(other);
  world.Step();
}

}  // namespace
}  // namespace nettest
