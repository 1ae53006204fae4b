// Scripted input: steps due by frame or by time drive keys and touches frame by frame.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "tests/engine/input/InputFixture.h"

namespace engine::testing {
namespace {

using InputScriptTest = InputTest;

// Scripts are built in code, parsed from JSON text or loaded from a path, and Play hands them over
// to be carried out as the world steps. Playback is checked through the same Input queries and
// gestures that real input reaches. The remaining tests check the limits of parsing and loading:
// bad values, overflowing hold times and paths that must not be read.
TEST_F(InputScriptTest, FrameStepsDriveKeysAndTouchesFrameByFrame) {
  InputScript s;
  s.Press(InputScript::Frame(0), KeyCode::Space, 2)
      .TouchDown(InputScript::Frame(1), 2, {0.25f, 0.5f}, true)
      .TouchMove(InputScript::Frame(2), 2, {400, 360})
      .TouchUp(InputScript::Frame(3), 2, {400, 360});
  InputScript::Play(s);
  struct Expect {
    bool spaceDown, space, spaceUp;
    int touches;
    TouchPhase phase;
  };
  // The hold of 2 puts the key release on frame 2, while the touch begins on frame 1, moves on 2
  // and ends on 3. The phase in rows with no touches is a filler that is not compared.
  const Expect frames[] = {
      {true, true, false, 0, TouchPhase::Began},   {false, true, false, 1, TouchPhase::Began},
      {false, false, true, 1, TouchPhase::Moved},  {false, false, false, 1, TouchPhase::Ended},
      {false, false, false, 0, TouchPhase::Began},
  };
  int frame = 0;
  for (const Expect& e : frames) {
    world.Step();
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), e.spaceDown) << "frame " << frame;
    EXPECT_EQ(Input::GetKey(KeyCode::Space), e.space) << "frame " << frame;
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), e.spaceUp) << "frame " << frame;
    // Stops the test on a mismatch, since the lines below read touch 0 and the count must be right
    // for that.
    ASSERT_EQ(Input::touchCount(), e.touches) << "frame " << frame;
    if (e.touches) {
      EXPECT_EQ(Input::GetTouch(0).phase, e.phase) << "frame " << frame;
    }
    if (frame == 1) {
      // 0.25 * 1280 and 0.5 * 720. The later steps give pixels directly.
      EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 360)) << "normalised positions scale to the screen";
    }
    ++frame;
  }
  EXPECT_FALSE(InputScript::playing());
}

TEST_F(InputScriptTest, TimedStepsWaitForTheirSecond) {
  std::string error;
  auto s = InputScript::Parse(R"({"events": [
      {"at": 0.5, "key": "Z", "action": "down"},
      {"at": 1.0, "touch": 0, "action": "drag", "npos": [0.75, 0.5], "nto": [0.9, 0.5], "seconds": 0.25}]})",
                              error);
  ASSERT_TRUE(s) << error;
  InputScript::Play(*s);
  // Built before the first step, so it misses none of the script's gestures.
  GestureRecorder rec;
  int frames = 0;
  // The cap of 100 frames ends the loop if the key is never pressed. Frame n runs at (n - 1) / 60
  // s, so 0.5 s is reached on frame 31.
  while (!Input::GetKey(KeyCode::Z) && frames < 100) {
    world.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 31) << "the script's first frame is its time 0; 0.5 s later is 30 frames on";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
  // Runs from 0.5 s to about 1.5 s, which covers the whole drag from 1.0 s to 1.25 s. At 60 frames
  // a second the drag takes about 15 frames, so the bound of 10 leaves room at the edges.
  world.StepSeconds(1.0);
  EXPECT_EQ(rec.Count(GestureType::TouchStart), 1);
  EXPECT_EQ(rec.Count(GestureType::SwipeStart), 1);
  EXPECT_GE(rec.Count(GestureType::Swipe), 10) << "a drag moves every frame";
  ASSERT_EQ(rec.Count(GestureType::TouchUp), 1);
  EXPECT_EQ(rec.events.back().position, Vector2(0.9f * 1280, 360));
  EXPECT_FALSE(InputScript::playing());
}

TEST_F(InputScriptTest, MalformedScriptsAreRefusedWithAReason) {
  // Each entry breaks one rule, such as a missing or negative time, an unknown name, an incomplete
  // position or a drag without seconds. The huge button numbers catch a range check made after
  // narrowing: 4294967296 is 2^32, whose low 32 bits are 0, so a truncated value would pass as the
  // left button.
  const char* cases[] = {
      "not json",
      R"([])",
      R"({"events": [{"key": "Z", "action": "down"}]})",
      R"({"events": [{"at": -1, "key": "Z", "action": "down"}]})",
      R"({"events": [{"at": 0, "key": "NoKey", "action": "down"}]})",
      R"({"events": [{"at": 0, "key": "Z", "action": "wiggle"}]})",
      R"({"events": [{"at": 0, "touch": 1, "action": "down"}]})",
      R"({"events": [{"at": 0, "touch": "one", "action": "down", "pos": [1, 2]}]})",
      R"({"events": [{"at": 0, "touch": 1, "action": "down", "pos": [1]}]})",
      R"({"events": [{"at": 0, "touch": 1, "action": "drag", "pos": [1, 2], "to": [3, 4]}]})",
      R"({"events": [{"at": 0, "mouse": "down", "button": 7, "pos": [1, 2]}]})",
      R"({"events": [{"at": 0, "mouse": "down", "button": 4294967296, "pos": [1, 2]}]})",
      R"({"events": [{"at": 0, "mouse": "down", "button": 18446744073709551615, "pos": [1, 2]}]})",
      R"({"events": [{"at": 0, "mouse": "down", "button": -4294967296, "pos": [1, 2]}]})",
      R"({"events": [{"frame": 1.5, "key": "Z", "action": "down"}]})",
      R"({"events": [{"at": 0}]})",
  };
  for (const char* c : cases) {
    // Fresh for each case, so a reason left by an earlier script cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c, error)) << c;
    EXPECT_FALSE(error.empty()) << c;
  }
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/script.json", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(InputScriptTest, HugeHoldsReleaseOnTheLastFrameNeverBeforeThePress) {
  // The sums overflow on purpose. 1073741823 + 2147483000 is 3221224823, above the 32-bit maximum
  // of 2147483647, and 1e308 + 1.7e308 exceeds the largest double and would become infinity.
  struct Case {
    const char* script;
  } cases[] = {
      {R"({"events": [{"frame": 1073741823, "key": "Z", "action": "press", "hold": 2147483000}]})"},
      {R"({"events": [{"frame": 1073741823, "key": "Z", "action": "press", "hold": 1e300}]})"},
      {R"({"events": [{"frame": 5, "touch": 1, "action": "tap", "pos": [1, 2], "hold": 4e9}]})"},
      {R"({"events": [{"at": 1e308, "key": "Z", "action": "press", "hold": 1.7e308}]})"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto script = InputScript::Parse(c.script, error);
    ASSERT_TRUE(script) << c.script << ": " << error;
    // A press or a tap expands into two steps, the down and then the up.
    ASSERT_EQ(script->steps().size(), 2u);
    const ScriptTime down = script->steps()[0].at;
    const ScriptTime up = script->steps()[1].at;
    // A negative frame marks a step timed in seconds. Frame steps must be strictly apart, while
    // for seconds equal times are accepted as long as the release stays finite.
    if (down.frame >= 0) {
      EXPECT_GT(up.frame, down.frame) << c.script;
    } else {
      EXPECT_TRUE(std::isfinite(up.seconds)) << c.script;
      EXPECT_GE(up.seconds, down.seconds) << c.script;
    }
  }
}

TEST_F(InputScriptTest, LoadReadsBoundedRegularFilesOnly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "mf_input_script_load";
  // Clears what an interrupted run may have left, because mkfifo fails if the path already exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path fifo = dir / "pipe.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir / "big.json";
  {
    // The inner scope closes the stream, so the bytes are on disk before Load runs. The text is
    // well-formed JSON padded with spaces and exceeds the limit by just the 14 characters around
    // the padding, so size is the ground for refusal.
    std::ofstream out(big, std::ios::binary);
    out << R"({"events": [)" << std::string(InputScript::kMaxScriptBytes, ' ') << "]}";
  }
  const fs::path fine = dir / "fine.json";
  std::ofstream(fine) << R"({"events": [{"frame": 1, "key": "Z", "action": "down"}]})";

  // Without a writer a pipe would block the reader forever: it must be refused, not waited on.
  for (const fs::path& refused : {fifo, fs::path("/dev/zero"), big, dir}) {
    // /dev/zero would never reach an end of file and a directory has no script bytes to read. The
    // message must name the path in each case.
    std::string error;
    EXPECT_FALSE(InputScript::Load(refused, error)) << refused;
    EXPECT_NE(error.find(refused.string()), std::string::npos) << error;
  }
  std::string error;
  auto script = InputScript::Load(fine, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->size(), 1u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine::testing
