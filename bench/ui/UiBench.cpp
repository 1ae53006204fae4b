// The UI frame headless: a HUD-like graph of 500 widgets (panels, images, fills, texts with
// rich text, buttons, one layout group) laid out and turned into ImGui draw commands, per
// frame; and the hit test a touch costs against that graph.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/ImGuiBridge.h"

namespace {

using namespace engine;

// Builds a fixed widget graph and times two things over it separately: a whole UI frame and a
// single pointer query. This helper makes each child with its rectangle, and the caller adds the
// image, text or button to what it returns. Each benchmark creates its world before the graph,
// because the objects go into it, and steps twice before timing. The loops leave the graph
// unchanged.
RectTransform* Box(GameObject& parent, const std::string& name, Vector2 size, Vector2 at) {
  GameObject* g = World::CreateObject(name, &parent.transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

// 50 panels of 10 widgets each: background, icon, fill bar and its back, two texts, a button
// with its image and label, a frame.
int BuildHud() {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  int widgets = 0;
  GameObject* column = &Box(*canvas, "Column", Vector2(300, 700), Vector2(-400, 0))->gameObject();
  auto* group = column->AddComponent<VerticalLayoutGroup>();
  group->spacing = 2;
  // Heights come from each child's preferred height and are not stretched to fill the column: ten
  // panels of 60 with gaps of 2 take 618 of its 700.
  group->childControlHeight = true;
  group->childForceExpandHeight = false;
  for (int p = 0; p < 50; ++p) {
    // The first ten panels go under the layout group; the other forty sit directly on the canvas.
    GameObject& parent = p < 10 ? *column : *canvas;
    // A grid eight panels wide, with steps of 150 by 100 leaving a gap of 10 between panels of 140
    // by 90. The row uses integer division: panel 10 is in column 2, row 1, at (-220, -200).
    Vector2 at(static_cast<float>((p % 8) * 150 - 520), static_cast<float>((p / 8) * 100 - 300));
    GameObject& panel = Box(parent, "Panel" + std::to_string(p), Vector2(140, 90), at)->gameObject();
    panel.AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    if (p < 10) panel.AddComponent<LayoutElement>()->preferredHeight = 60;
    Box(panel, "Icon", Vector2(24, 24), Vector2(-50, 25))->gameObject().AddComponent<Image>();
    Box(panel, "BarBack", Vector2(100, 8), Vector2(10, 25))->gameObject().AddComponent<Image>()->color = Color::black;
    auto* fill = Box(panel, "Bar", Vector2(100, 8), Vector2(10, 25))->gameObject().AddComponent<Image>();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Radial360;
    // Runs from 0.01 for panel 0 to 0.99 for panel 49, so no bar is quite empty or quite full.
    fill->SetFillAmount(0.01f * static_cast<float>(p * 2 + 1));
    auto* name = Box(panel, "Name", Vector2(130, 20), Vector2(0, 5))->gameObject().AddComponent<Text>();
    name->text = "Player " + std::to_string(p) + " <color=#ccffff>(bot)</color>";
    name->fontSize = 14;
    auto* count = Box(panel, "Count", Vector2(60, 20), Vector2(40, -15))->gameObject().AddComponent<Text>();
    count->text = std::to_string(p * 3) + "/120";
    count->alignment = TextAnchor::MiddleRight;
    GameObject& button = Box(panel, "Button", Vector2(60, 24), Vector2(-35, -30))->gameObject();
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    auto* label = Box(button, "Label", Vector2(60, 24), Vector2(0, 0))->gameObject().AddComponent<Text>();
    label->text = "Use";
    label->alignment = TextAnchor::MiddleCenter;
    Box(panel, "Frame", Vector2(140, 90), Vector2(0, 0))->gameObject().AddComponent<Image>()->color = Color(1, 1, 1,
                                                                                                            0.1f);
    // Counts components, not objects: a panel has nine objects, but the button's object carries
    // both an Image and a Button. The canvas, the column and the LayoutElements are left out.
    widgets += 10;
  }
  return widgets;
}

void BM_UiFrame500Widgets(benchmark::State& state) {
  engine::testing::TestWorld world;
  int widgets = BuildHud();
  world.Step(2);
  for (auto _ : state) {
    // The loop never steps the world, so the frame time is set by hand to a steady sixtieth of a
    // second.
    Time::unscaledDeltaTime = 1.0f / 60.0f;
    ui_detail::RunFrame();
    benchmark::DoNotOptimize(ui_detail::LastDrawData());
  }
  ImDrawData* d = ui_detail::LastDrawData();
  state.counters["widgets"] = widgets;
  // Taken from the last frame drawn, and 0 if there is no draw data.
  state.counters["vertices"] = d ? d->TotalVtxCount : 0;
}
BENCHMARK(BM_UiFrame500Widgets)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest500Widgets(benchmark::State& state) {
  engine::testing::TestWorld world;
  BuildHud();
  world.Step(2);
  float x = 0;
  for (auto _ : state) {
    // Sweeps the point along y = 300 in steps of 37: 37, 74 and so on up to 1221, the first value
    // above 1200, then back to 0. The cycle has 34 points, so the cost is averaged over different
    // places.
    x = x > 1200 ? 0 : x + 37;
    benchmark::DoNotOptimize(EventSystem::RaycastAll(Vector2(x, 300)));
  }
}
BENCHMARK(BM_UiHitTest500Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
