// Materials, renderers from scene data, textures and PNG, the null backend, particles and lines.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include "engine/json/Value.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

class RenderState : public ::testing::Test {
 protected:
  std::vector<GameObject*> Load(const char* json, LoadContext& ctx) {
    // The parse result is dereferenced unchecked, so the text passed in must be valid JSON.
    // Loading problems end up in the caller's ctx.errors, which tests read afterwards.
    return SceneLoader::Load(*Json::Parse(json), ctx);
  }
  engine::testing::TestWorld world;
};

TEST_F(RenderState, MaterialCopyLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>();
  shared->name = "Rock";
  shared->SetColor(Color::red);
  GameObject* a = CreatePrimitive(PrimitiveType::Box);
  GameObject* b = CreatePrimitive(PrimitiveType::Sphere);
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  ra->SetSharedMaterial(shared);
  rb->SetSharedMaterial(shared);
  // The first call to material() copies the shared material and puts the copy into this renderer.
  // Later calls return the same copy, and sharedMaterial() then gives it too.
  MaterialPtr own = ra->material();
  EXPECT_EQ(ra->material(), own) << "one copy per renderer";
  EXPECT_EQ(ra->sharedMaterial(), own);
  EXPECT_EQ(own->name, "Rock (Instance)");
  own->SetColor(Color::blue);
  own->SetMainTextureOffset(Vector2(0.5f, 0));
  EXPECT_EQ(shared->color(), Color::red);
  // The second renderer still points at the original, so neither the blue nor the offset may show
  // through it.
  EXPECT_EQ(rb->sharedMaterial()->color(), Color::red);
  EXPECT_EQ(shared->mainTextureOffset(), Vector2::zero);
}

TEST_F(RenderState, MaterialPropertiesByNameWithDefaults) {
  Material m;
  EXPECT_EQ(m.color(), Color::white);
  // Reading a property that was never set gives a default and does not fail: 0 for a float, (1, 1)
  // for a texture scale.
  EXPECT_EQ(m.GetFloat("_Radius"), 0.0f);
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
  EXPECT_FALSE(m.HasProperty("_Flash"));
  m.SetInt("_Flash", 1);
  m.SetFloat("_ReferenceRadius", 195);
  m.SetVector("_SafeZone", Vector4(0.25f, 0.75f, 40, 0));
  EXPECT_TRUE(m.HasProperty("_Flash"));
  EXPECT_EQ(m.GetInt("_Flash"), 1);
  EXPECT_EQ(m.GetFloat("_ReferenceRadius"), 195.0f);
  EXPECT_EQ(m.GetVector("_SafeZone").z, 40.0f);
  Material copy(m);
  // A copy takes over the property values but gets an id of its own, so the two can be told apart.
  EXPECT_NE(copy.id(), m.id());
  EXPECT_EQ(copy.GetInt("_Flash"), 1);
  Shader::SetGlobalVector("_GlobalCenter", Vector4(1, 2, 3, 0));
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalCenter").y, 2.0f);
  EXPECT_EQ(Shader::GetGlobalFloat("_Unset"), 0.0f);
  // Global shader values are static and outlive the test, so they are cleared to keep
  // "_GlobalCenter" from reaching others.
  Shader::ClearGlobals();
}

TEST_F(RenderState, MeshRendererFieldsFromSceneData) {
  LoadContext ctx;
  auto roots = Load(R"([
    {"name": "Ramp", "components": [{"type": "MeshRenderer", "mesh": "ramp", "color": [0, 1, 0], "castShadows": false}]},
    {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "Unlit"}]},
    {"name": "Inline", "components": [{"type": "MeshRenderer", "material": {"shader": "Unlit", "color": "#FF000080"}}]},
    {"name": "Bad", "components": [{"type": "MeshRenderer", "mesh": "teapot", "material": "NoSuchMaterial"}]}
  ])",
                    ctx);
  ASSERT_EQ(roots.size(), 4u);
  // Both come from "Bad", one for the unknown mesh and one for the unknown material. Its object is
  // still created, which is why there are four roots.
  EXPECT_EQ(ctx.errors.size(), 2u);
  auto* ramp = roots[0]->GetComponent<MeshRenderer>();
  EXPECT_EQ(ramp->mesh()->name, "ramp");
  EXPECT_FALSE(ramp->castShadows);
  // The colour stands beside the mesh, not inside a material, so the renderer needs a material of
  // its own to hold it. The next check shows that the default stayed white.
  EXPECT_EQ(ramp->sharedMaterial()->color(), Color::green);
  EXPECT_EQ(Material::Default()->color(), Color::white) << "an authored colour never paints the shared default";
  auto* plain = roots[1]->GetComponent<MeshRenderer>();
  EXPECT_EQ(plain->sharedMaterial(), Material::Find("Unlit"));
  EXPECT_EQ(plain->bounds().size(), Vector3(1, 2, 1));
  auto* inline_ = roots[2]->GetComponent<MeshRenderer>();
  EXPECT_EQ(inline_->sharedMaterial()->shader, "Unlit");
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(inline_->sharedMaterial()->color().a, 128 / 255.0f, 1e-3f);
}

TEST_F(RenderState, WrongTypedMaterialMembersReadAsMissingNeverThrown) {
  LoadContext ctx;
  std::vector<GameObject*> roots;
  // The assignment sits inside the macro's own block, so roots has to be declared before it to be
  // readable afterwards.
  ASSERT_NO_THROW(roots = Load(R"([{"name": "Odd", "components": [{"type": "MeshRenderer",
    "material": {"shader": 5, "name": ["x"], "color": [0, 0, 1]}}]}])",
                               ctx));
  ASSERT_EQ(roots.size(), 1u);
  // A member of the wrong type falls back to its default silently, unlike the unknown names in the
  // test above, which are reported.
  EXPECT_TRUE(ctx.errors.empty());
  const auto material = roots[0]->GetComponent<MeshRenderer>()->sharedMaterial();
  EXPECT_EQ(material->shader, "Standard");
  EXPECT_EQ(material->name, "Material");
  // The valid colour is still read although the two members before it were unusable.
  EXPECT_EQ(material->color(), Color::blue);
}

TEST_F(RenderState, PrimitiveBoundsAreUnitSized) {
  // Sizes at scale 1. Capsule and cylinder are 2 high, the plane is 10 by 10 without height, and
  // the quad has no depth.
  struct Case {
    const char* name;
    Vector3 size;
  } cases[] = {{"box", {1, 1, 1}},     {"sphere", {1, 1, 1}}, {"capsule", {1, 2, 1}}, {"cylinder", {1, 2, 1}},
               {"plane", {10, 0, 10}}, {"quad", {1, 1, 0}},   {"ramp", {1, 1, 1}}};
  for (const Case& c : cases) {
    auto m = Mesh::Primitive(c.name);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_LT((m->bounds().size() - c.size).magnitude(), 1e-4f) << c.name;
    // Each primitive is centred on its origin, so a transform's position is also the middle of the
    // mesh.
    EXPECT_LT(m->bounds().center.magnitude(), 1e-4f) << c.name;
    // Each vertex needs its own normal, since the two arrays run in parallel.
    EXPECT_EQ(m->normals.size(), m->vertices.size()) << c.name;
  }
  EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
}

TEST_F(RenderState, RendererBoundsFollowTheTransform) {
  GameObject* g = CreatePrimitive(PrimitiveType::Box);
  g->transform().SetPosition(Vector3(10, 0, 0));
  g->transform().SetLocalScale(Vector3(2, 4, 1));
  g->transform().SetEulerAngles(Vector3(0, 90, 0));
  Bounds b = g->GetComponent<MeshRenderer>()->bounds();
  EXPECT_LT((b.center - Vector3(10, 0, 0)).magnitude(), 1e-4f);
  // The box is scaled to (2, 4, 1) and then turned 90 degrees about y, which swaps its x and z
  // extents: (1, 4, 2).
  EXPECT_LT((b.size() - Vector3(1, 4, 2)).magnitude(), 1e-4f);
}

TEST_F(RenderState, TexturePixelsRoundTripThroughPng) {
  Texture2D t(3, 2);
  t.SetPixel(0, 0, Color::red);    // bottom-left
  t.SetPixel(2, 1, Color::green);  // top-right
  t.SetPixel(1, 1, Color(0, 0, 1, 0.5f));
  // Writes outside the 3 by 2 pixels are dropped, and the read below answers clear.
  t.SetPixel(9, 9, Color::blue);  // ignored
  EXPECT_EQ(t.GetPixel(9, 9), Color::clear);
  std::vector<std::uint8_t> png = t.EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with a byte that is not a letter, followed by "PNG".
  EXPECT_EQ(png[1], 'P');
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes every pixel 4 bytes, so a channel sits at (row * 3 + column) * 4 +
  // channel.
  unsigned char* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Image files store the top row first.
  EXPECT_EQ(data[(0 * 3 + 2) * 4 + 1], 255);  // top-right green
  // Texture row 0 is the bottom, which is image row 1. The red byte is at (1 * 3 + 0) * 4 + 0 =
  // 12.
  EXPECT_EQ(data[(1 * 3 + 0) * 4 + 0], 255);  // bottom-left red
  // The alpha of 0.5 is 127.5 in bytes and is stored rounded up, as 128.
  EXPECT_EQ(data[(0 * 3 + 1) * 4 + 3], 128);
  stbi_image_free(data);
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(png));
  // The texture began as 1 by 1, so LoadImage has to resize it before the pixels can match.
  EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
  EXPECT_FALSE(back.LoadImage({1, 2, 3}));
  // The failed load must leave the earlier image in place, so the width is still 3.
  EXPECT_EQ(back.width(), 3);
}

TEST_F(RenderState, NullBackendRendersABlankImageOfTheRightSize) {
  // The blank image expected below holds for this backend alone, so the test stops if another one
  // is current.
  ASSERT_STREQ(RenderBackend::Current().name(), "null");
  GameObject* g = GameObject::Create("Snap");
  auto* cam = g->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0.5f, 0.5f, 0.5f, 1);
  cam->targetTexture = std::make_shared<RenderTexture>(64, 32);
  // A disabled camera can still be used directly: both CollectFor and Render work on it below.
  cam->SetEnabled(false);
  CreatePrimitive(PrimitiveType::Sphere)->transform().SetPosition(Vector3(0, 0, 5));
  // The sphere is 5 units in front of the camera and is collected, yet the pixels checked below
  // are pure background. The null backend clears but draws nothing.
  EXPECT_EQ(RenderSystem::CollectFor(*cam).size(), 1u);
  cam->Render();
  // ReadPixels reads from the active render texture, so it is set first and put back to null
  // afterwards.
  RenderTexture::SetActive(cam->targetTexture);
  Texture2D shot(64, 32);
  shot.ReadPixels(Rect(0, 0, 64, 32), 0, 0);
  RenderTexture::SetActive(nullptr);
  // 0.5 * 255 is 127.5, which rounds up to 128.
  for (const Color32& p : shot.GetPixels32()) ASSERT_EQ(p, Color32(128, 128, 128, 255));
}

// Counts the render callbacks a camera's frame gives it.
class RenderCallbackProbe : public Behaviour, public ICameraRenderCallbacks {
 public:
  int pre = 0, post = 0;
  void OnPreRender() override { ++pre; }
  void OnPostRender() override { ++post; }
};

TEST_F(RenderState, RenderCallbacksFollowTheComponentsOfTheCamerasObject) {
  GameObject* g = GameObject::Create("Cam");
  g->AddComponent<Camera>();
  // These frames run before the object has any callback component, so an answer remembered from
  // them must not hide the probe added next.
  world.Step(2);
  auto* probe = g->AddComponent<RenderCallbackProbe>();
  world.Step(2);
  // One camera over two steps gives two calls.
  EXPECT_EQ(probe->pre, 2) << "a callback added after frames without one";
  EXPECT_EQ(probe->post, 2);
  probe->SetEnabled(false);
  world.Step();
  EXPECT_EQ(probe->pre, 2) << "disabled";
  probe->SetEnabled(true);
  world.Step();
  EXPECT_EQ(probe->pre, 3);
  // The probe pointer must not be used from here on, because the component is gone at once.
  Object::DestroyImmediate(probe);
  world.Step();
  auto* again = g->AddComponent<RenderCallbackProbe>();
  world.Step();
  // The new probe starts counting from 0, so one step gives 1.
  EXPECT_EQ(again->pre, 1) << "one added after another went";
}

TEST_F(RenderState, ScreenshotsAreWrittenAtTheEndOfTheFrame) {
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::red;
  auto file = world.dataDir() / "shot.png";
  ScreenCapture::CaptureScreenshot(file);
  // The call merely requests the shot. The file appears once the step below has finished the
  // frame.
  EXPECT_FALSE(std::filesystem::exists(file));
  world.Step();
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(bytes));
  // The camera has no target texture, so the picture has the size of the screen.
  EXPECT_EQ(back.width(), 1280);
  EXPECT_EQ(back.height(), 720);
  EXPECT_EQ(back.GetPixel(10, 10), Color::red);
}

TEST_F(RenderState, CullingMaskSelectsLayers) {
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  GameObject* ui = CreatePrimitive(PrimitiveType::Box);
  ui->SetLayer(Layers::UI);
  CreatePrimitive(PrimitiveType::Box);
  EXPECT_EQ(RenderSystem::CollectFor(*cam).size(), 2u);
  // The mask holds one bit per layer. Setting just the UI bit leaves out the second box, which
  // stayed on its default layer.
  cam->cullingMask = LayerMask{1 << Layers::UI};
  EXPECT_EQ(RenderSystem::CollectFor(*cam).size(), 1u);
  ui->GetComponent<MeshRenderer>()->SetEnabled(false);
  // The one object the mask lets through now has its renderer disabled, so nothing is collected.
  EXPECT_EQ(RenderSystem::CollectFor(*cam).size(), 0u);
}

TEST_F(RenderState, ParticlesPlayStopAndDie) {
  GameObject* g = GameObject::Create("Fx");
  auto* ps = g->AddComponent<ParticleSystem>();  // plays on awake
  ps->startLifetime = 0.5f;
  ps->rateOverTime = 20;
  EXPECT_TRUE(ps->isPlaying());
  // At 20 particles a second, a quarter of a second is time for about 5, and none of them reaches
  // the lifetime of 0.5 s.
  world.StepSeconds(0.25);
  EXPECT_GT(ps->particleCount(), 0);
  // A plain Stop ends emission but lets living particles finish, so isEmitting and isPlaying
  // differ for a while.
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
  // 0.6 s is longer than the lifetime, so even a particle born right before Stop has died.
  world.StepSeconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  world.StepSeconds(0.2);
  // Clearing removes living particles at once. No step runs before the checks below.
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderState, ParticleCallsReachChildrenAndLeaveTheGameRandomAlone) {
  GameObject* g = GameObject::Create("Fx");
  auto* child = GameObject::Create("Child");
  child->transform().SetParent(&g->transform());
  auto* a = g->AddComponent<ParticleSystem>();
  auto* b = child->AddComponent<ParticleSystem>();
  // Play and Stop are called on the parent alone and must reach the system on the child object.
  a->Stop();
  EXPECT_FALSE(b->isEmitting());
  a->Play();
  EXPECT_TRUE(b->isEmitting());
  Random::InitState(7);
  // This is the first value after seeding with 7. The seed is then set again, so the final check
  // fails if the particles drew even one number from the game's generator.
  float expected = Random::value();
  Random::InitState(7);
  a->Emit(50);
  world.Step(10);
  EXPECT_EQ(Random::value(), expected);
}

TEST_F(RenderState, LinePositionsGuardTheirIndices) {
  auto* lr = GameObject::Create("Line")->AddComponent<LineRenderer>();
  // 37 points make 36 steps of 10 degrees, so the last one closes the circle on the first.
  lr->SetPositionCount(37);
  for (int i = 0; i < 37; ++i)
    lr->SetPosition(i, Quaternion::AngleAxis(i / 36.0f * 360, Vector3::forward) * Vector3::left);
  // Valid indices run from 0 to 36. Writes on either side are ignored and do not grow the line.
  lr->SetPosition(37, Vector3::one);
  lr->SetPosition(-1, Vector3::one);
  EXPECT_EQ(lr->positionCount(), 37);
  EXPECT_EQ(lr->GetPosition(40), Vector3::zero);
  // The last point is still the one from the loop, 360 degrees on from left, so the write to index
  // 37 did not land here.
  EXPECT_LT((lr->GetPosition(36) - Vector3::left).magnitude(), 1e-4f);
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->transform().SetPosition(Vector3(0, 0, -10));
  auto items = RenderSystem::CollectFor(*cam);
  ASSERT_EQ(items.size(), 1u);
  // The line is drawn as a strip with two vertices per point: 37 * 2 = 74.
  EXPECT_EQ(items[0].mesh->vertices.size(), 74u);
  EXPECT_TRUE(items[0].transparent);
  // A negative count is taken as zero.
  lr->SetPositionCount(-3);
  EXPECT_EQ(lr->positionCount(), 0);
}

}  // namespace
