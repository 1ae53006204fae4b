// Shared utilities as tables of cases, the host bridge's calls and the camera shake.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/RecordingHttpTransport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/services/RecordingHostBridge.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/core/profile/GameController.h"
#include "game/core/util/AndroidTool.h"
#include "game/core/util/CameraShake.h"
#include "game/core/util/Util.h"

using namespace engine;
using game::Util;

namespace {

// Collects error lines for the duration of a test.
struct ErrorLog {
  std::vector<std::string> lines;
  // The sink captures this object, so the log must stay in place until its destructor removes the
  // sink. Lines reach the sink even while Debug is quiet. There is one sink at a time, so two logs
  // must not overlap.
  ErrorLog() {
    Debug::quiet = true;
    Debug::SetSink([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) lines.emplace_back(m);
    });
  }
  ~ErrorLog() {
    Debug::SetSink({});
    Debug::quiet = false;
  }
};

class UtilTest : public ::testing::Test {
 protected:
  // Scripted draws are static; values a test left over would otherwise be handed to the next one.
  void TearDown() override { Random::ClearScript(); }
  engine::testing::TestWorld world{9};
};

// Each scripted value v draws r = sum * v.
TEST_F(UtilTest, WeightedChoiceWithScriptedDraws) {
  struct Case {
    std::vector<float> weights;
    float draw;
    int expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The choice is the first index whose running total is at least r. For {1, 0, 1} the totals are
  // 1, 1, 2: a draw of 0.5001 gives r = 1.0002, which only the last total reaches. For {2, nan, 2}
  // the totals are 2, 2, 4, and 0.75 gives r = 3, so index 2.
  const std::vector<Case> cases = {
      {{1, 0, 1}, 0.0f, 0},                         // r = 0: the first running total reaches it
      {{1, 0, 1}, 0.5f, 0},                         // r = 1 lies on the boundary: the earlier choice
      {{1, 0, 1}, 0.5001f, 2},                      // just past it: the zero weight is skipped
      {{1, 0, 1}, 1.0f, 2},                         // r = sum
      {{0, 0}, 0.7f, 0},                            // all zero
      {{0, 1}, 0.0f, 0},                            // a leading zero weight wins only at r = 0
      {{0, 1}, 0.01f, 1},      {{-5, 2}, 0.1f, 1},  // a negative weight counts as 0
      {{nan, 2}, 0.1f, 1},                          // so does NaN
      {{2, nan, 2}, 0.75f, 2},
  };
  for (const Case& c : cases) {
    std::vector<int> choices;
    // Each choice is its own index, so the result names the weight that was picked.
    for (std::size_t i = 0; i < c.weights.size(); ++i) choices.push_back(static_cast<int>(i));
    Random::Script({c.draw});
    EXPECT_EQ(Util::WeightedChoice(c.weights, choices), c.expected) << "draw " << c.draw;
    // The draw is used up even when all the weights are zero, so the number of draws does not
    // depend on the weights.
    EXPECT_EQ(Random::ScriptedRemaining(), 0u) << "one draw per choice";
  }
}

TEST_F(UtilTest, WeightedChoiceFallsBackToTheFirstWhenNoRunningTotalReachesR) {
  // The sum overflows to infinity, and a draw of 0 then gives r = 0 * inf, which nothing reaches.
  const std::vector<float> weights{3e38f, 3e38f};
  // 0 * infinity is NaN, and no total compares as at least NaN, so the walk ends without a pick
  // and the first choice is returned.
  Random::Script({0.0f});
  EXPECT_EQ(Util::WeightedChoice<int>(weights, {4, 5}), 4);
  // Here r is infinity. The first total, 3e38, is below it, and the second has overflowed to
  // infinity and reaches it.
  Random::Script({0.5f});
  EXPECT_EQ(Util::WeightedChoice<int>(weights, {4, 5}), 5);
}

TEST_F(UtilTest, WeightedChoiceRefusesFewerChoicesThanWeights) {
  ErrorLog log;
  Random::Script({0.9f});
  // Too few choices are refused before the draw, with one error line per call, so the scripted
  // value is still there at the end. The result is the first choice, or a default value of the
  // type when there are none.
  EXPECT_EQ(Util::WeightedChoice<int>({1, 1, 1}, {7, 8}), 7);
  EXPECT_EQ(Util::WeightedChoice<int>({1}, {}), 0);
  EXPECT_EQ(Random::ScriptedRemaining(), 1u) << "nothing drawn";
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(UtilTest, WeightedChoiceWalksTheWeightsOfALongerChoiceList) {
  ErrorLog log;
  Random::Script({0.9f, 1.0f});
  // The length check works one way only: extra choices are allowed and no error is logged. Here r
  // = 2 * 0.9 = 1.8 against the totals 1 and 2, so index 1. In the next call r = 4 against 1 and
  // 4, again index 1.
  EXPECT_EQ(Util::WeightedChoice<int>({1, 1}, {7, 8, 9}), 8);
  EXPECT_EQ(Util::WeightedChoice<int>({1, 3}, {7, 8, 9, 10}), 8) << "the choices past the weights are never drawn";
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(UtilTest, WeightedChoiceWithTheGeneratorNeverPicksAZeroWeight) {
  std::vector<std::string> choices{"a", "b", "c"};
  int counts[3] = {};
  for (int i = 0; i < 2000; ++i) {
    const std::string pick = Util::WeightedChoice<std::string>({1, 0, 3}, choices);
    counts[pick[0] - 'a']++;
  }
  // The running total at "b" equals the one at "a", so whatever reaches it was already taken by
  // "a".
  EXPECT_EQ(counts[1], 0);
  // Weights of 1 to 3 give about 500 and 1500 picks out of 2000. Asking only for more than double
  // leaves wide room for chance.
  EXPECT_GT(counts[2], counts[0] * 2);
}

TEST_F(UtilTest, TimeToStringClampsToZeroAndShowsHoursOnRequest) {
  struct Case {
    float time;
    bool hour;
    const char* text;
  };
  // Fractions of a second are cut off, not rounded. With hours, 3725 = 3600 + 2 * 60 + 5. Without
  // them the minutes run past 59: 3700 = 61 * 60 + 40. Zero, negative and NaN times give the short
  // "0:00" even when hours are asked for, while 59 gives "0:00:59".
  const std::vector<Case> cases = {
      {0, true, "0:00"},       {-5, false, "0:00"},       {59.9f, false, "0:59"},
      {3725, true, "1:02:05"}, {3700, false, "61:40"},    {65, false, "1:05"},
      {59, true, "0:00:59"},   {86400, true, "24:00:00"}, {std::numeric_limits<float>::quiet_NaN(), true, "0:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Util::TimeToString(c.time, c.hour), c.text) << c.time;
  // Infinity fits no integer count of seconds; the test only asks that some text comes back.
  EXPECT_FALSE(Util::TimeToString(std::numeric_limits<float>::infinity(), false).empty());
}

TEST_F(UtilTest, OrdinalSuffixGivesThToTheTeens) {
  // The last two digits decide first: 111 and 112 end in 11 and 12 and take "th", while 101 ends
  // in 01 and takes "st". Negative numbers take "th" whatever their digits.
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "1st"},     {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},   {12, "12th"},
      {13, "13th"},   {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {111, "111th"}, {112, "112th"},
      {101, "101st"}, {0, "0th"},   {-1, "-1th"}, {-2, "-2th"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(Util::OrdinalSuffix(n), text);
}

TEST_F(UtilTest, ParseResponseCodeReadsTheSecondPartOrLogsWhy) {
  struct Case {
    const char* line;
    int code;
    const char* error;  // the start of the error line, or "" for none
  };
  // The line is split at each single blank and needs a third part, so "HTTP/1.1 200" is refused
  // although its code is readable. A code too large for an int is reported as invalid instead of
  // wrapping round.
  const std::vector<Case> cases = {
      {"HTTP/1.1 200 OK", 200, ""},
      {"HTTP/1.1 404 Not Found", 404, ""},
      {"HTTP/1.1 200", 0, "invalid response status: HTTP/1.1 200"},
      {"HTTP/1.1 abc OK", 0, "invalid response code: abc"},
      {"HTTP/1.1  200 OK", 0, "invalid response code: "},  // two blanks: the second part is empty
      {"HTTP/1.1 99999999999 OK", 0, "invalid response code: 99999999999"},
      {"", 0, "invalid response status: "},
  };
  for (const Case& c : cases) {
    // A new log for each case, so the count of lines below belongs to this case alone.
    ErrorLog log;
    EXPECT_EQ(Util::ParseResponseCode(c.line), c.code) << c.line;
    // The whole line is compared, so the message must quote exactly the part that was refused.
    if (*c.error) {
      ASSERT_EQ(log.lines.size(), 1u) << c.line;
      EXPECT_EQ(log.lines[0], c.error);
    } else {
      EXPECT_TRUE(log.lines.empty()) << c.line;
    }
  }
}

TEST_F(UtilTest, GetResponseCodeReadsTheStatusHeader) {
  auto transport = std::make_shared<RecordingHttpTransport>();
  ScopedHttpTransport scope(transport);
  // Queued responses are handed out in the order of sending, so the first request gets the 201 and
  // the second the failure.
  transport->QueueResponse(HttpResponse::Scripted(201, "made"));
  transport->QueueResponse(HttpResponse::Failed("connection refused"));
  auto ok = HttpRequest::Post("https://example.test/a", "x");
  auto failed = HttpRequest::Post("https://example.test/b", "x");
  ok->Send();
  failed->Send();
  HttpRequest::PumpAll();
  ASSERT_TRUE(ok->isDone());
  ASSERT_TRUE(failed->isDone());
  // Created only after the requests have finished, so that it holds nothing but what
  // GetResponseCode reports.
  ErrorLog log;
  EXPECT_EQ(Util::GetResponseCode(*ok), 201);
  EXPECT_EQ(Util::GetResponseCode(*failed), 0);
  EXPECT_EQ(log.lines, std::vector<std::string>{"no response headers."});
}

class HierarchyTest : public UtilTest {
 protected:
  // root ─ a ─ a1 ─ target (grandchild of a)
  //      │    └ a2
  //      └ target (second child of root)
  void SetUp() override {
    // Siblings keep the order in which they are created, and the tests below depend on it: a and
    // its subtree come before the second "target".
    root = GameObject::Create("root");
    a = World::CreateObject("a", &root->transform());
    a1 = World::CreateObject("a1", &a->transform());
    deep = World::CreateObject("target", &a1->transform());
    a2 = World::CreateObject("a2", &a->transform());
    shallow = World::CreateObject("target", &root->transform());
  }
  GameObject *root, *a, *a1, *deep, *a2, *shallow;
};

TEST_F(HierarchyTest, FindChildRecursiveSearchesDepthFirstWithTheStartFirst) {
  // Two objects have this name. The deeper one wins although the other is a direct child of the
  // root, because the whole subtree of a is searched first.
  EXPECT_EQ(Util::FindChildRecursive(&root->transform(), "target"), &deep->transform());
  EXPECT_EQ(Util::FindChildRecursive(&root->transform(), "root"), &root->transform());
  EXPECT_EQ(Util::FindChildRecursive(&a->transform(), "a2"), &a2->transform());
  EXPECT_EQ(Util::FindChildRecursive(&root->transform(), "Target"), nullptr) << "names compare exactly";
  EXPECT_EQ(Util::FindChildRecursive(&a2->transform(), "target"), nullptr);
  EXPECT_EQ(Util::FindChildRecursive(nullptr, "a"), nullptr);
}

TEST_F(HierarchyTest, GetTransformListIsPostOrder) {
  std::vector<Transform*> list;
  Util::GetTransformList(&root->transform(), list);
  std::vector<std::string> names;
  for (Transform* t : list) names.push_back(t->gameObject().name);
  // Every object comes after all of its descendants. The first "target" is the grandchild of a,
  // the second the child of the root.
  EXPECT_EQ(names, (std::vector<std::string>{"target", "a1", "a2", "a", "target", "root"}));
}

TEST_F(HierarchyTest, SetLayerRecursivelyReachesEveryDescendant) {
  // An inactive object in the middle of the tree: the walk must still reach it and the child below
  // it.
  a1->SetActive(false);
  Util::SetLayerRecursively(a, 9);
  EXPECT_EQ(a->layer(), 9);
  EXPECT_EQ(a1->layer(), 9);
  EXPECT_EQ(deep->layer(), 9);
  EXPECT_EQ(a2->layer(), 9);
  // The parent and the sibling of the starting object keep their layer.
  EXPECT_EQ(root->layer(), 0);
  EXPECT_EQ(shallow->layer(), 0);
  Util::SetLayerRecursively(nullptr, 3);
}

TEST_F(UtilTest, AngleSignedIsPositiveTurningRightAboutTheAxis) {
  EXPECT_NEAR(Util::AngleSigned(Vector3::forward, Vector3::right, Vector3::up), 90, 1e-4);
  EXPECT_NEAR(Util::AngleSigned(Vector3::right, Vector3::forward, Vector3::up), -90, 1e-4);
  // Opposite vectors have a zero cross product, which gives the axis no side to judge by; the
  // result must be +180 and not -180.
  EXPECT_NEAR(Util::AngleSigned(Vector3::forward, Vector3::back, Vector3::up), 180, 1e-4);
  EXPECT_NEAR(Util::AngleSigned(Vector3::forward, Vector3::forward, Vector3::up), 0, 1e-4);
  // A zero vector has no direction, so the angle is exactly 0 and not NaN.
  EXPECT_EQ(Util::AngleSigned(Vector3::zero, Vector3::forward, Vector3::up), 0);
}

TEST_F(UtilTest, HostBridgeCallsAreRecordedByName) {
  ScopedRecordingServices services;
  std::vector<std::string> logged;
  Debug::quiet = true;
  // The sink refers to a local vector, so it has to be removed before the test returns.
  Debug::SetSink([&](LogLevel, std::string_view m) { logged.emplace_back(m); });
  game::AndroidTool* tool = game::AndroidTool::single();
  // The first call creates the object; the next one must find it again and not make a second.
  EXPECT_EQ(tool->gameObject().name, "AndroidObj");
  EXPECT_EQ(game::AndroidTool::single(), tool);
  tool->Ad2Func();
  tool->KeFu();
  tool->MoreGame();
  tool->Hide();
  tool->QuitGame();
  Debug::SetSink({});
  Debug::quiet = false;
  std::vector<std::string> methods;
  for (const HostCall& c : services->host->calls()) {
    methods.push_back(c.method);
    EXPECT_TRUE(c.args.empty());
  }
  // The bridge is called by text, so these names and their order are the contract with the host.
  // The method name need not match the C++ one: Ad2Func calls "ChaPing". The logged text may
  // differ from both.
  EXPECT_EQ(methods, (std::vector<std::string>{"ChaPing", "KeFu", "MoreGame", "Hide", "QuitGame"}));
  EXPECT_EQ(logged, (std::vector<std::string>{"插屏广告", "Kefu", "MoreGame", "Hide", "QuitGame"}));
  EXPECT_TRUE(services->host->quitRequested());
}

TEST_F(UtilTest, AndroidToolSurvivesSceneLoadsAndIsRecreatedWhenDestroyed) {
  SceneManager::RegisterScene("BridgeNext", [] {});
  Ref<game::AndroidTool> tool(game::AndroidTool::single());
  SceneManager::LoadScene("BridgeNext");
  // The load takes effect during a step, so the Ref can only be tested after it. The same holds
  // for Destroy below.
  world.Step();
  ASSERT_TRUE(tool);
  EXPECT_EQ(game::AndroidTool::single(), tool.get());
  Object::Destroy(&tool->gameObject());
  world.Step();
  EXPECT_FALSE(tool);
  // The object is gone by now, so the accessor must notice that and build a new one.
  EXPECT_NE(game::AndroidTool::single(), nullptr);
}

class ShakeTest : public UtilTest {
 protected:
  void SetUp() override {
    rig = GameObject::Create("rig");
    cam = World::CreateObject("cam", &rig->transform());
    cam->transform().SetLocalPosition({0, 1.5f, -2});
    cam->transform().SetLocalRotation(Quaternion::Euler(10, 0, 0));
    rig->SetActive(false);  // fields first, as the scene loader does, then Awake
    shake = rig->AddComponent<game::CameraShake>();
    shake->cameraTransform = &cam->transform();
    shake->maxLocalTranslation = 0.5f;
    shake->maxLocalRotation = 10;
    // A curve that stays at 1 applies no damping, so only the strength and the two limits bound
    // the movement.
    shake->settleCurve = AnimationCurve::Constant(0, 1, 1);
    rig->SetActive(true);
    rest = cam->transform().localPosition();
    restRotation = cam->transform().localRotation();
  }
  GameObject* rig;
  GameObject* cam;
  game::CameraShake* shake;
  Vector3 rest;
  Quaternion restRotation;
};

TEST_F(ShakeTest, StrengthZeroStaysAtRestAndRestoresTheRestPose) {
  shake->Shake(0, 0.5f);
  // The shake lasts 30 steps and this loop takes 20, so the pose is checked while the shake is
  // still running.
  for (int i = 0; i < 20; ++i) {
    world.Step();
    EXPECT_EQ(cam->transform().localPosition(), rest);
    EXPECT_EQ(cam->transform().localRotation(), restRotation);
  }
}

TEST_F(ShakeTest, OverlappingShakesMoveTheCameraAndEndExactlyAtRest) {
  shake->Shake(1, 0.5f);
  world.Step(3);
  // Starts 0.05 s into the first shake and ends inside the loop below, while the first, of 0.5 s,
  // is still running after 23 steps.
  shake->Shake(0.5f, 0.3f);
  float largest = 0;
  for (int i = 0; i < 20; ++i) {
    world.Step();
    largest = std::max(largest, Vector3::Distance(cam->transform().localPosition(), rest));
    // Each axis moves by at most 0.5, so the distance is at most 0.5 * sqrt(3), about 0.87.
    // Overlapping shakes must stay within the limit of one.
    EXPECT_LE(Vector3::Distance(cam->transform().localPosition(), rest), 0.5f * std::sqrt(3.0f) + 1e-4f);
  }
  EXPECT_GT(largest, 0.01f);
  world.StepSeconds(0.5);
  // Compared axis by axis without a tolerance, so even a rounding error left by moving away and
  // back would show.
  EXPECT_TRUE(cam->transform().localPosition().x == rest.x && cam->transform().localPosition().y == rest.y &&
              cam->transform().localPosition().z == rest.z);
  EXPECT_EQ(cam->transform().localRotation(), restRotation);
}

TEST_F(ShakeTest, TableTopModeShakesNothing) {
  game::GameController::arMode = true;
  shake->Shake(1, 0.5f);
  world.Step(10);
  // The mode is static, so it is switched back before the checks and cannot leak into other tests.
  game::GameController::arMode = false;
  EXPECT_EQ(cam->transform().localPosition(), rest);
  // Ten steps are shorter than the 0.5 s asked for, so a routine that had been started would still
  // be counted here.
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

}  // namespace
