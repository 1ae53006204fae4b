// Reading damaged scene and template data: wrong shapes, deep nesting, template cycles and
// absurd transform numbers are reported with where they are, never thrown or overflowed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Probe.h"
#include "engine/core/Paths.h"
#include "engine/json/DataFile.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

class Pointer : public Behaviour {
 public:
  Ref<GameObject> target;
  std::vector<Ref<probe::Probe>> probes;
  static void Describe(TypeBuilder& t) { t.Field("target", &Pointer::target).Field("probes", &Pointer::probes); }
};
MF_COMPONENT(Pointer);

bool Mentions(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

class SceneReader : public ::testing::Test {
 protected:
  void TearDown() override {
    Templates::ClearCache();
    Paths::SetAssetDir({});
  }
  std::vector<GameObject*> Load(std::string_view text, LoadContext& ctx) {
    const std::optional<Json> nodes = Json::Parse(text);
    EXPECT_TRUE(nodes) << text;
    return nodes ? SceneLoader::Load(*nodes, ctx) : std::vector<GameObject*>{};
  }
  // An asset folder of our own, for the file readers and the data check.
  std::filesystem::path Assets() {
    const auto dir = world.dataDir() / "assets";
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates" / "Loop");
    Paths::SetAssetDir(dir);
    return dir;
  }
  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  engine::testing::TestWorld world{1};
};

TEST_F(SceneReader, ReferencesOfTheWrongShapeAreReportedNeverThrown) {
  for (const char* target : {R"({"object": ["a", "b"]})", R"({"object": [1, 2]})", R"({"outside": 0})",
                             R"({"outside": "x"})", "5", "[]", "true"}) {
    LoadContext ctx;
    const std::string scene = std::string(R"([{"name": "A", "components": [{"type": "Pointer", "target": )") + target +
                              "}]}, {\"name\": \"B\"}]";
    std::vector<GameObject*> roots;
    ASSERT_NO_THROW(roots = Load(scene, ctx)) << target;
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(Mentions(ctx.errors, "Pointer.target on A: expected an object path")) << target << "\n"
                                                                                      << Joined(ctx.errors);
    EXPECT_FALSE(roots[0]->GetComponent<Pointer>()->target) << "authored data never names a live object's slot";
  }
  LoadContext ctx;
  auto roots = Load(R"([{"name": "A", "components": [{"type": "Pointer", "probes": ["B", {"object": [0, 0]}]}]},
                        {"name": "B", "components": [{"type": "Probe"}]}])",
                    ctx);
  EXPECT_TRUE(Mentions(ctx.errors, "Pointer.probes on A: [1] expected an object path")) << Joined(ctx.errors);
}

TEST_F(SceneReader, ACopyKeepsReferencesInsideAndOutsideItsTree) {
  LoadContext ctx;
  auto roots = Load(R"([{"name": "Holder", "components": [{"type": "Pointer", "target": "Elsewhere"}],
                         "children": [{"name": "Kid", "components": [{"type": "Probe"}]}]},
                        {"name": "Elsewhere"}])",
                    ctx);
  ASSERT_TRUE(ctx.errors.empty()) << Joined(ctx.errors);
  Pointer* original = roots[0]->GetComponent<Pointer>();
  original->probes = {roots[0]->transform().Find("Kid")->gameObject().GetComponent<probe::Probe>()};
  GameObject* copy = Instantiate(*roots[0], Vector3::zero, Quaternion::identity);
  Pointer* copied = copy->GetComponent<Pointer>();
  EXPECT_EQ(copied->target.get(), roots[1]) << "an object outside the copied tree stays the same object";
  ASSERT_EQ(copied->probes.size(), 1u);
  EXPECT_EQ(copied->probes[0].get(), copy->transform().Find("Kid")->gameObject().GetComponent<probe::Probe>());
}

TEST_F(SceneReader, DeepNestingIsRefusedWithAClearMessage) {
  const auto dir = Assets();
  const std::string deepArray = R"({"objects": [{"name": "A", "comment": )" + std::string(100000, '[') +
                                std::string(100000, ']') + "}]}";
  std::string deepChildren = R"({"objects": [)";
  for (int i = 0; i < 5000; ++i) deepChildren += R"({"name": "n", "children": [)";
  for (int i = 0; i < 5000; ++i) deepChildren += "]}";
  deepChildren += "]}";
  Write(dir / "scenes" / "DeepArray.json", deepArray);
  Write(dir / "scenes" / "DeepChildren.json", deepChildren);

  for (const char* name : {"DeepArray.json", "DeepChildren.json"}) {
    std::string error;
    EXPECT_FALSE(json::ReadDataFile(dir / "scenes" / name, error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
  }
  const std::vector<std::string> problems = SceneLoader::CheckAllData();
  EXPECT_TRUE(Mentions(problems, "DeepArray.json")) << Joined(problems);
  EXPECT_TRUE(Mentions(problems, "DeepChildren.json")) << Joined(problems);
}

TEST_F(SceneReader, ObjectsNestedThroughTemplatesAreBoundedInDepth) {
  // Each template's child is the next template: within the text's depth, far past the objects'.
  const int count = SceneLoader::kMaxDepth + 20;
  for (int i = 0; i < count; ++i) {
    Json node = Json::Object({{"name", "Level" + std::to_string(i)}});
    if (i + 1 < count)
      node.Set("children", Json::Array({Json::Object({{"template", "Chain/" + std::to_string(i + 1)}})}));
    Templates::Register("Chain/" + std::to_string(i), node);
  }
  LoadContext ctx;
  auto roots = Load(R"([{"template": "Chain/0"}])", ctx);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_TRUE(Mentions(ctx.errors, "objects nested deeper than 128 levels")) << Joined(ctx.errors);
  int depth = 0;
  for (Transform* t = &roots[0]->transform(); !t->children().empty(); t = t->children()[0]) ++depth;
  EXPECT_EQ(depth, SceneLoader::kMaxDepth);
}

TEST_F(SceneReader, ATemplatePlacedDeepInASceneFindsItsOwnPathsFromItsRoot) {
  Templates::Register("Widget/Slot", *Json::Parse(R"({
    "name": "Slot",
    "components": [{"type": "Pointer", "target": "Slot/Face"}],
    "children": [{"name": "Face"}]
  })"));
  // Two copies under different parents; the scene's own paths and an override still resolve
  // from the scene's roots.
  LoadContext ctx;
  auto roots = Load(R"([{"name": "Hud", "children": [
      {"name": "Left", "children": [{"template": "Widget/Slot"}]},
      {"name": "Right", "children": [{"template": "Widget/Slot",
        "components": [{"type": "Pointer", "probes": []}]}]},
      {"name": "Far", "components": [{"type": "Pointer", "target": "Hud/Left/Slot/Face"}]}]}])",
                    ctx);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_TRUE(ctx.errors.empty()) << Joined(ctx.errors);
  Transform* left = roots[0]->transform().Find("Left/Slot");
  Transform* right = roots[0]->transform().Find("Right/Slot");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->gameObject().GetComponent<Pointer>()->target.get(), &left->Find("Face")->gameObject());
  EXPECT_EQ(right->gameObject().GetComponent<Pointer>()->target.get(), &right->Find("Face")->gameObject());
  EXPECT_EQ(roots[0]->transform().Find("Far")->gameObject().GetComponent<Pointer>()->target.get(),
            &left->Find("Face")->gameObject());
}

TEST_F(SceneReader, TemplatesThatMultiplyStopAtTheLoadsObjectBudget) {
  // Each level doubles: forty levels would be a trillion objects.
  for (int i = 0; i < 40; ++i) {
    const Json child = Json::Object({{"template", "Twice/" + std::to_string(i + 1)}});
    Templates::Register("Twice/" + std::to_string(i),
                        Json::Object({{"name", "L"}, {"children", Json::Array({child, child})}}));
  }
  Templates::Register("Twice/40", Json::Object({{"name", "Leaf"}}));
  LoadContext ctx;
  ctx.objectBudget = 5000;
  auto roots = Load(R"([{"template": "Twice/0"}])", ctx);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(ctx.errors.size(), 1u) << Joined(ctx.errors);
  EXPECT_TRUE(Mentions(ctx.errors, "more objects than one load may build")) << Joined(ctx.errors);
  EXPECT_LE(World::objectCount(), 5001u);
}

TEST_F(SceneReader, TemplateCyclesAreReportedWithTheirChain) {
  struct Case {
    const char* start;
    const char* chain;
  };
  Templates::Register("Loop/Self", *Json::Parse(R"({"template": "Loop/Self", "name": "Self"})"));
  Templates::Register("Loop/A", *Json::Parse(R"({"template": "Loop/B"})"));
  Templates::Register("Loop/B", *Json::Parse(R"({"template": "Loop/A"})"));
  Templates::Register("Loop/Parent",
                      *Json::Parse(R"({"name": "Parent", "children": [{"name": "Kid", "template": "Loop/Parent"}]})"));
  Templates::Register("Loop/Top", *Json::Parse(R"({"name": "Top", "children": [{"template": "Loop/Middle"}]})"));
  Templates::Register("Loop/Middle", *Json::Parse(R"({"name": "Middle", "children": [{"template": "Loop/Top"}]})"));
  for (const Case& c : {Case{"Loop/Self", "template cycle: Loop/Self -> Loop/Self"},
                        Case{"Loop/A", "template cycle: Loop/A -> Loop/B -> Loop/A"},
                        Case{"Loop/Parent", "template cycle: Loop/Parent -> Loop/Parent"},
                        Case{"Loop/Top", "template cycle: Loop/Top -> Loop/Middle -> Loop/Top"}}) {
    LoadContext ctx;
    auto roots = Load(std::string(R"([{"template": ")") + c.start + "\"}]", ctx);
    EXPECT_EQ(roots.size(), 1u) << c.start;
    EXPECT_TRUE(Mentions(ctx.errors, c.chain)) << c.start << "\n" << Joined(ctx.errors);
  }
  // Instantiating the template itself counts it as the outermost one.
  GameObject* parent = Instantiate(Templates::Load("Loop/Parent"));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->transform().children().size(), 1u);
  EXPECT_TRUE(parent->transform().children()[0]->children().empty());
}

TEST_F(SceneReader, TheDataCheckReportsTemplateCyclesFromFiles) {
  const auto dir = Assets();
  Write(dir / "templates" / "Loop" / "A.json", R"({"template": "Loop/B"})");
  Write(dir / "templates" / "Loop" / "B.json", R"({"template": "Loop/A"})");
  Write(dir / "templates" / "Loop" / "Parent.json", R"({"name": "P", "children": [{"template": "Loop/Parent"}]})");
  const std::vector<std::string> problems = SceneLoader::CheckAllData();
  EXPECT_TRUE(Mentions(problems, "template cycle: Loop/A -> Loop/B -> Loop/A")) << Joined(problems);
  EXPECT_TRUE(Mentions(problems, "template cycle: Loop/Parent -> Loop/Parent")) << Joined(problems);
}

TEST_F(SceneReader, AbsurdTransformNumbersAreRefusedWithTheObjectsName) {
  struct Case {
    const char* pose;
    const char* message;
  };
  for (const Case& c : {Case{R"("scale": 1e15)", "Crate.scale: number out of range"},
                        Case{R"("scale": [1, 1e15, 1])", "Crate.scale: number out of range"},
                        Case{R"("position": [3e38, 0, 0])", "Crate.position: number out of range"},
                        Case{R"("position": [0, 1e39, 0])", "Crate.position: number not finite"},
                        Case{R"("position": [0, 0, -1e300])", "Crate.position: number not finite"},
                        Case{R"("rotation": [0, 1e30, 0])", "Crate.rotation: number out of range"},
                        Case{R"("rotation": [0, 0, 0, 0])", "Crate.rotation: a zero quaternion"}}) {
    LoadContext ctx;
    auto roots = Load(std::string(R"([{"name": "Crate", )") + c.pose + "}]", ctx);
    ASSERT_EQ(roots.size(), 1u) << c.pose;
    EXPECT_TRUE(Mentions(ctx.errors, c.message)) << c.pose << "\n" << Joined(ctx.errors);
    const Transform& t = roots[0]->transform();
    EXPECT_EQ(t.localPosition(), Vector3::zero) << c.pose;
    EXPECT_EQ(t.localScale(), Vector3::one) << c.pose;
    EXPECT_EQ(t.localRotation(), Quaternion::identity) << c.pose;
  }
  LoadContext ctx;
  auto roots = Load(R"([{"name": "Fine", "position": [-100000, 200, 0.5], "scale": 10000, "rotation": [0, 0, 0, 2]}])",
                    ctx);
  EXPECT_TRUE(ctx.errors.empty()) << Joined(ctx.errors);
  EXPECT_EQ(roots[0]->transform().localPosition(), Vector3(-100000, 200, 0.5f));
}

TEST_F(SceneReader, TheDataCheckReportsAbsurdTransformsByObject) {
  const auto dir = Assets();
  Write(dir / "scenes" / "Huge.json", R"({"objects": [{"name": "Wall", "scale": [1e15, 1, 1]}]})");
  const std::vector<std::string> problems = SceneLoader::CheckAllData();
  EXPECT_TRUE(Mentions(problems, "Huge.json: Wall.scale: number out of range")) << Joined(problems);
}

}  // namespace
