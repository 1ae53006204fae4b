// Layout passes skip subtrees that did not change and hand on the graphics they gathered: every
// frame must end as it would with every node laid out, whatever changed in between. Each run is
// played twice from the same seed, skipping and not, and every node's pose, rectangle and the
// gathered graphics are compared after each frame.
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/detail/UiWalk.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

std::vector<std::string>& UndrawnLog() {
  static std::vector<std::string> log;
  return log;
}

// A graphic that notes each time the headless frame asks it what a draw would.
class UndrawnProbe : public Graphic {
 public:
  void Draw(UiDrawContext&) override {}
  void Undrawn() override { UndrawnLog().push_back(gameObject().name); }
};

MF_COMPONENT(UndrawnProbe);

const char* const kTree = R"([
  {"name": "Canvas", "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
   "children": [
    {"name": "Column", "transform": {"type": "RectTransform", "sizeDelta": [300, 400]},
     "components": [{"type": "VerticalLayoutGroup", "spacing": 3, "childControlWidth": true,
                     "childControlHeight": true, "childForceExpandHeight": false}, {"type": "Image"}],
     "children": [
      {"name": "Row1", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "text": "one"}]},
      {"name": "Row2", "transform": {"type": "RectTransform"},
       "components": [{"type": "LayoutElement", "preferredHeight": 40}, {"type": "Image"}],
       "children": [{"name": "Badge", "transform": {"type": "RectTransform", "anchorMin": [1, 1],
                     "anchorMax": [1, 1], "sizeDelta": [12, 12]}, "components": [{"type": "UndrawnProbe"}]}]},
      {"name": "Row3", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "text": "three"}]}]},
    {"name": "Label", "transform": {"type": "RectTransform", "sizeDelta": [10, 30]},
     "components": [{"type": "Text", "text": "fit me"},
                    {"type": "ContentSizeFitter", "horizontalFit": 2}]},
    {"name": "Panel", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5]},
     "components": [{"type": "UndrawnProbe"}],
     "children": [
      {"name": "Left", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1]},
       "components": [{"type": "Image"}, {"type": "UndrawnProbe"}, {"type": "Text", "text": "L"}],
       "children": [{"name": "Deep", "transform": {"type": "RectTransform", "pivot": [0, 1], "sizeDelta": [20, 5]},
                     "components": [{"type": "UndrawnProbe"}]}]},
      {"name": "Right", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1]},
       "components": [{"type": "UndrawnProbe"}]}]},
    {"name": "Masked", "transform": {"type": "RectTransform", "sizeDelta": [50, 50]},
     "components": [{"type": "UndrawnProbe"}, {"type": "Mask"}],
     "children": [{"name": "Inside", "transform": {"type": "RectTransform"}, "components": [{"type": "UndrawnProbe"}]}]},
    {"name": "Corner", "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                    "pivot": [1, 0], "sizeDelta": [80, 20]}, "components": [{"type": "Text", "text": "c"}]}]},
  {"name": "Overlay", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas", "sortingOrder": 1}],
   "children": [{"name": "Tip", "transform": {"type": "RectTransform", "sizeDelta": [30, 30]},
                 "components": [{"type": "UndrawnProbe"}]}]}])";

std::string Bits(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a ", static_cast<double>(v));
  return buf;
}

class LayoutSkip : public UiTest {
 public:
  using UiTest::world;

  // The two canvases, and every object under them.
  std::vector<GameObject*> roots, nodes;
  std::vector<GameObject*> plains;  // objects with a plain Transform under them
  std::mt19937 rng;
  int made = 0;

  void Build(unsigned seed) {
    rng.seed(seed);
    made = 0;
    roots.clear();
    nodes.clear();
    plains.clear();
    UndrawnLog().clear();
    Load(kTree);
    ASSERT_TRUE(errors.empty()) << errors[0];
    for (const char* name : {"Canvas", "Overlay"}) {
      roots.push_back(GameObject::Find(name));
      for (Transform* c : roots.back()->transform().children()) Collect(*c);
    }
  }
  void Collect(Transform& t) {
    nodes.push_back(&t.gameObject());
    for (Transform* c : t.children()) Collect(*c);
  }
  void TearDownTrees() {
    for (const char* root : {"Canvas", "Overlay"})
      if (GameObject* g = GameObject::Find(root)) Object::DestroyImmediate(g);
    Screen::Reset();
    world.Step();
  }

  int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  float Amount() { return static_cast<float>(Pick(200)) - 50; }
  GameObject& Inner() { return *nodes[static_cast<std::size_t>(Pick(static_cast<int>(nodes.size())))]; }
  Transform& AnyParent() {
    const int i = Pick(static_cast<int>(nodes.size() + roots.size()));
    return (i < static_cast<int>(roots.size()) ? roots[static_cast<std::size_t>(i)] : nodes[static_cast<std::size_t>(i) - roots.size()])
        ->transform();
  }
  // Switches a component and resizes a child or the node, which shows whether it still runs.
  void FlipAndResize(Behaviour* b, bool child) {
    if (!b) return;
    b->SetEnabled(!b->enabled());
    Transform& t = b->transform();
    if (child && t.childCount() == 0) return;
    Rect(child ? t.GetChild(0)->gameObject() : t.gameObject()).SetSizeDelta(Vector2(Amount(), Amount()));
  }
  RectTransform& Rect(GameObject& g) { return dynamic_cast<RectTransform&>(g.transform()); }
  template <class T>
  T* Some() {
    std::vector<T*> all;
    for (auto* list : {&nodes, &plains})
      for (GameObject* g : *list)
        for (T* c : g->GetComponents<T>()) all.push_back(c);
    return all.empty() ? nullptr : all[static_cast<std::size_t>(Pick(static_cast<int>(all.size())))];
  }
  void Forget(Transform& t) {
    for (Transform* c : t.children()) Forget(*c);
    std::erase(nodes, &t.gameObject());
    std::erase(plains, &t.gameObject());
  }

  // One change of each kind a layout could depend on.
  std::vector<std::function<void()>> Changes() {
    return {
        [&] { if (Text* t = Some<Text>()) t->text = std::string(static_cast<std::size_t>(Pick(12)), 'w'); },
        [&] { if (Text* t = Some<Text>()) t->fontSize = 8 + Pick(20); },
        [&] { Rect(Inner()).SetSizeDelta(Vector2(Amount(), Amount())); },
        [&] { Rect(Inner()).SetAnchors(Vector2(0.1f * Pick(5), 0.1f * Pick(5)), Vector2(0.5f + 0.1f * Pick(5), 1)); },
        [&] { Rect(Inner()).SetPivot(Vector2(0.25f * Pick(5), 0.25f * Pick(5))); },
        [&] { Rect(Inner()).SetAnchoredPosition(Vector2(Amount(), Amount())); },
        [&] { Inner().transform().SetLocalPosition(Vector3(Amount(), Amount(), 0)); },
        [&] { Inner().transform().SetLocalScale(Vector3(0.5f + 0.25f * Pick(4), 1, 1)); },
        [&] { GameObject& g = Inner(); g.SetActive(!g.activeSelf()); },
        [&] { if (Graphic* g = Some<Graphic>()) g->SetEnabled(!g->enabled()); },
        [&] { FlipAndResize(Some<LayoutGroup>(), true); },
        [&] { FlipAndResize(Some<ContentSizeFitter>(), false); },
        [&] { Inner().transform().SetParent(&AnyParent(), Pick(2) == 0); },
        [&] { Transform& t = Inner().transform(); t.SetSiblingIndex(Pick(t.parent()->childCount() + 1)); },
        [&] {
          if (LayoutGroup* g = Some<LayoutGroup>()) {
            g->spacing = static_cast<float>(Pick(10));
            g->padding.top = Pick(8);
            g->childAlignment = static_cast<TextAnchor>(Pick(9));
            g->childControlHeight = Pick(2) == 0;
            g->reverseArrangement = Pick(2) == 0;
          }
        },
        [&] { if (LayoutElement* e = Some<LayoutElement>()) e->preferredHeight = static_cast<float>(Pick(60) - 5); },
        [&] { if (LayoutElement* e = Some<LayoutElement>()) e->ignoreLayout = !e->ignoreLayout; },
        [&] {
          if (ContentSizeFitter* f = Some<ContentSizeFitter>()) {
            f->horizontalFit = static_cast<FitMode>(Pick(3));
            f->verticalFit = static_cast<FitMode>(Pick(3));
          }
        },
        [&] { if (Mask* m = Some<Mask>()) m->showMaskGraphic = !m->showMaskGraphic; },
        [&] { GameObject::Find("Canvas")->GetComponent<CanvasScaler>()->scaleFactor = 0.5f + 0.5f * Pick(4); },
        [&] { Screen::SetSize(400 + 40 * Pick(10), 300 + 30 * Pick(10)); },
        [&] {
          GameObject& g = Inner();
          if (Graphic* graphic = g.GetComponent<Graphic>()) Object::Destroy(graphic);
          else g.AddComponent<UndrawnProbe>();
        },
        [&] {
          if (nodes.size() < 6) return;
          GameObject& g = Inner();
          Forget(g.transform());
          Pick(2) ? Object::Destroy(&g) : Object::DestroyImmediate(&g);
        },
        [&] {
          Transform& parent = AnyParent();
          GameObject* g = GameObject::Create("made" + std::to_string(made++));
          g->AddComponent<RectTransform>();
          g->AddComponent<UndrawnProbe>();
          g->transform().SetParent(&parent, false);
          Rect(*g).SetSizeDelta(Vector2(Amount(), 10));
          nodes.push_back(g);
        },
        [&] {
          GameObject* g = World::CreateObject("plain" + std::to_string(made++), &AnyParent());
          g->AddComponent<UndrawnProbe>();
          if (Pick(2)) World::CreateObject("plain" + std::to_string(made++), &g->transform())->AddComponent<UndrawnProbe>();
          plains.push_back(g);
        },
        [&] {
          if (plains.empty()) return;
          GameObject& g = *plains[static_cast<std::size_t>(Pick(static_cast<int>(plains.size())))];
          g.SetActive(!g.activeSelf());
        },
    };
  }

  // Every node's pose, size and rectangle as the frame left them, and the probes the frame
  // asked, in order.
  std::string State() {
    std::string s;
    std::vector<GameObject*> all = roots;
    all.insert(all.end(), nodes.begin(), nodes.end());
    for (GameObject* g : all) {
      auto& rt = Rect(*g);
      const Vector3 p = rt.localPosition();
      const Vector3 scale = rt.localScale();
      const Vector2 sd = rt.sizeDelta();
      const engine::Rect r = rt.rect();
      s += g->name + ": " + Bits(p.x) + Bits(p.y) + Bits(p.z) + Bits(sd.x) + Bits(sd.y) + Bits(r.x) + Bits(r.y) +
           Bits(r.width) + Bits(r.height) + Bits(scale.x) + Bits(scale.y) + "\n";
    }
    s += "undrawn:";
    for (const std::string& name : UndrawnLog()) s += " " + name;
    UndrawnLog().clear();
    return s;
  }

  // The states after each frame, with `frames` random changes (a few per frame).
  std::vector<std::string> Play(bool skipping, unsigned seed, int frames) {
    ui_detail::SetLayoutSkipping(skipping);
    Build(seed);
    auto changes = Changes();
    std::vector<std::string> states;
    for (int f = 0; f < frames; ++f) {
      for (int n = Pick(4); n > 0; --n) changes[static_cast<std::size_t>(Pick(static_cast<int>(changes.size())))]();
      world.Step();
      states.push_back(State());
    }
    TearDownTrees();
    ui_detail::SetLayoutSkipping(true);
    return states;
  }
};

TEST_F(LayoutSkip, RandomChangesLayOutAsAFullLayoutWould) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const auto full = Play(false, seed, 150);
    const auto skipped = Play(true, seed, 150);
    ASSERT_EQ(full.size(), skipped.size());
    for (std::size_t f = 0; f < full.size(); ++f) ASSERT_EQ(skipped[f], full[f]) << "frame " << f;
  }
}

GameObject& Node(const char* path) {
  auto slash = std::string_view(path).find('/');
  Transform* t = GameObject::Find(std::string_view(path).substr(0, slash))->transform().Find(std::string_view(path).substr(slash + 1));
  return t->gameObject();
}
RectTransform& NodeRect(const char* path) { return dynamic_cast<RectTransform&>(Node(path).transform()); }

struct Row {
  const char* change;
  std::function<void(LayoutSkip&)> act;  // on a settled tree; two frames follow
};

// One change at a time, most of them under "Panel", which holds no node laid out every pass:
// the frame after it must differ from the one before and match a full layout.
TEST_F(LayoutSkip, EachChangeToAQuietSubtreeShowsOnTheNextFrame) {
  const Row rows[] = {
      {"sibling order", [](auto&) { NodeRect("Canvas/Panel/Right").SetAsFirstSibling(); }},
      {"a graphic disabled", [](auto&) { Node("Canvas/Panel/Left").GetComponent<UndrawnProbe>()->SetEnabled(false); }},
      {"an object deactivated", [](auto&) { Node("Canvas/Panel/Right").SetActive(false); }},
      {"reparented", [](auto&) { NodeRect("Canvas/Panel/Left/Deep").SetParent(&NodeRect("Canvas/Panel/Right"), false); }},
      {"reparented keeping its place", [](auto&) { NodeRect("Canvas/Panel/Left/Deep").SetParent(&NodeRect("Canvas/Panel"), true); }},
      {"destroyed now",
       [](LayoutSkip& t) {
         t.Forget(NodeRect("Canvas/Panel/Right"));
         Object::DestroyImmediate(&Node("Canvas/Panel/Right"));
       }},
      {"destroyed at the frame's end",
       [](LayoutSkip& t) {
         t.Forget(NodeRect("Canvas/Panel/Left"));
         Object::Destroy(&Node("Canvas/Panel/Left"));
       }},
      {"a graphic destroyed", [](auto&) { Object::Destroy(Node("Canvas/Panel/Right").GetComponent<UndrawnProbe>()); }},
      {"a graphic added", [](auto&) { Node("Canvas/Panel/Right").AddComponent<UndrawnProbe>(); }},
      {"a plain object made under it",
       [](auto&) { World::CreateObject("plain", &NodeRect("Canvas/Panel/Right"))->AddComponent<UndrawnProbe>(); }},
      {"a plain object made inactive, then activated",
       [](LayoutSkip& t) {
         GameObject* g = World::CreateObject("plain", &NodeRect("Canvas/Panel/Right"));
         g->AddComponent<UndrawnProbe>();
         g->SetActive(false);
         t.world.Step();
         g->SetActive(true);
       }},
      {"a plain tree moved in, then changed",
       [](LayoutSkip& t) {
         GameObject* outer = GameObject::Create("outer");
         World::CreateObject("inner", &outer->transform())->AddComponent<UndrawnProbe>();
         outer->transform().SetParent(&NodeRect("Canvas/Panel/Left"), false);
         t.world.Step();
         outer->transform().Find("inner")->gameObject().GetComponent<UndrawnProbe>()->SetEnabled(false);
       }},
      {"moved between siblings laid out in the last frame",
       [](LayoutSkip& t) {
         NodeRect("Canvas/Panel/Left").SetSizeDelta(Vector2(-10, -10));
         NodeRect("Canvas/Panel/Right").SetSizeDelta(Vector2(-20, -20));
         t.world.Step();
         NodeRect("Canvas/Panel/Left").SetParent(&NodeRect("Canvas/Panel/Right"), false);
       }},
      {"a child made",
       [](LayoutSkip& t) {
         GameObject* g = GameObject::Create("made");
         g->AddComponent<RectTransform>();
         g->AddComponent<UndrawnProbe>();
         g->transform().SetParent(&NodeRect("Canvas/Panel/Left"), false);
         t.nodes.push_back(g);
       }},
      {"a size", [](auto&) { NodeRect("Canvas/Panel/Left/Deep").SetSizeDelta(Vector2(7, 9)); }},
      {"a parent's size", [](auto&) { NodeRect("Canvas/Panel/Left").SetSizeDelta(Vector2(-30, 11)); }},
      {"anchors", [](auto&) { NodeRect("Canvas/Panel/Right").SetAnchors(Vector2(0.25f, 0.25f), Vector2(1, 0.75f)); }},
      {"a pivot", [](auto&) { NodeRect("Canvas/Panel/Left/Deep").SetPivot(Vector2(1, 0)); }},
      {"an anchored position", [](auto&) { NodeRect("Canvas/Panel/Left/Deep").SetAnchoredPosition(Vector2(3, -4)); }},
      {"a local position", [](auto&) { NodeRect("Canvas/Panel/Left/Deep").SetLocalPosition(Vector3(5, 6, 0)); }},
      {"a local scale", [](auto&) { NodeRect("Canvas/Panel/Right").SetLocalScale(Vector3(2, 2, 1)); }},
      {"the screen size", [](auto&) { Screen::SetSize(500, 400); }},
      {"the canvas scale", [](auto&) { GameObject::Find("Canvas")->GetComponent<CanvasScaler>()->scaleFactor = 2; }},
      {"a mask's graphic hidden", [](auto&) { Node("Canvas/Masked").GetComponent<Mask>()->showMaskGraphic = false; }},
      {"a text under a fitter", [](auto&) { Node("Canvas/Label").GetComponent<Text>()->text = "a longer label"; }},
      {"a fit mode", [](auto&) { Node("Canvas/Label").GetComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize; }},
      {"a group's field", [](auto&) { Node("Canvas/Column").GetComponent<VerticalLayoutGroup>()->padding.top = 9; }},
      {"a layout element", [](auto&) { Node("Canvas/Column/Row2").GetComponent<LayoutElement>()->preferredHeight = 5; }},
      {"a text in a group", [](auto&) { Node("Canvas/Column/Row3").GetComponent<Text>()->fontSize = 30; }},
      {"changed while its parent was inactive",
       [](LayoutSkip& t) {
         Node("Canvas/Panel/Left").SetActive(false);
         t.world.Step();
         NodeRect("Canvas/Panel/Left/Deep").SetSizeDelta(Vector2(33, 3));
         Node("Canvas/Panel/Left/Deep").GetComponent<UndrawnProbe>()->SetEnabled(false);
         t.world.Step();
         Node("Canvas/Panel/Left").SetActive(true);
       }},
      {"deactivated for a frame",
       [](LayoutSkip& t) {
         Node("Canvas/Panel/Left").SetActive(false);
         t.world.Step();
         Node("Canvas/Panel/Left").SetActive(true);
       }},
      {"a canvas switched off for a frame while the one before it changed",
       [](LayoutSkip& t) {
         GameObject::Find("Overlay")->GetComponent<Canvas>()->SetEnabled(false);
         Node("Canvas/Panel/Right").AddComponent<UndrawnProbe>();
         t.world.Step();
         GameObject::Find("Overlay")->GetComponent<Canvas>()->SetEnabled(true);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    std::vector<std::string> runs[2];
    for (bool skipping : {false, true}) {
      ui_detail::SetLayoutSkipping(skipping);
      Build(7);
      world.Step(3);
      auto& states = runs[skipping];
      states.push_back(State());
      row.act(*this);
      for (int f = 0; f < 2; ++f) {
        world.Step();
        states.push_back(State());
      }
      TearDownTrees();
      ui_detail::SetLayoutSkipping(true);
    }
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_NE(runs[1][1], runs[1][0]);
  }
}

}  // namespace
