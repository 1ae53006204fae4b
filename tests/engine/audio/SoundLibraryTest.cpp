// The authored sound table and the synthesiser behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

// Loads sound tables from JSON into the static AudioClips library and examines the samples
// synthesised from them. A malformed file makes the load return false, whereas a bad sound inside
// a readable file is left out and listed in problems() while the load succeeds. The fixture clears
// the library around a test because its contents would otherwise carry over. The SynthTest cases
// need no library and call the synthesiser directly.
class SoundLibraryTest : public ::testing::Test {
 protected:
  SoundLibraryTest() { AudioClips::Clear(); }
  ~SoundLibraryTest() override { AudioClips::Clear(); }
};

// Largest absolute sample, so negative swings count too; an empty buffer gives 0.
float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

TEST_F(SoundLibraryTest, EveryAuthoredSoundLoadsAndSounds) {
  // No load is called here: the library fills itself from the asset folder, which therefore has to
  // be set before the first lookup. The path is global and is put back at the end.
  Paths::SetAssetDir(std::filesystem::path(MF_SOURCE_DIR) / "data");
  auto names = AudioClips::Names();
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(AudioClips::problems().empty()) << AudioClips::problems().front();
  EXPECT_GE(names.size(), 135u);
  for (const char* n : {"Menu_Forward", "Menu_Back", "Gamelay_CrownAward", "Gameplay_FinalKill", "Gameplay_Step_Dock2",
                        "Gameplay_Fire_Thompson_Silenced", "Menu_WindLoop", "Music_Menu"})
    EXPECT_TRUE(AudioClips::Get(n)) << n;
  for (const auto& n : names) {
    AudioClipRef c = AudioClips::Get(n);
    const auto& s = c->samples();
    // Rendering has to produce exactly as many samples as the clip announces.
    EXPECT_EQ(static_cast<int>(s.size()), c->sampleCount()) << n;
    float p = Peak(s);
    EXPECT_GT(p, 0.01f) << n << " is silent";
    EXPECT_LE(p, 1.0f) << n;
  }
  EXPECT_TRUE(AudioClips::Get("Menu_WindLoop")->loopHint());
  EXPECT_FALSE(AudioClips::Get("Menu_Forward")->loopHint());
  // An unknown name yields a null clip.
  EXPECT_FALSE(AudioClips::Get("NoSuchSound"));
  Paths::SetAssetDir({});
}

TEST_F(SoundLibraryTest, VariantsTransposeTheirBase) {
  std::string error;
  // high plays its base at twice the speed and half the level, so 0.5 s becomes 0.25 s and the
  // peak halves. The two loops name each other as base, orphan names a missing one and bad has a
  // negative length: four problems, yet the load still succeeds.
  ASSERT_TRUE(AudioClips::LoadText(R"({"sounds": {
      "beep": {"length": 0.5, "layers": [{"wave": "sine", "freq": 440}]},
      "high": {"base": "beep", "pitch": 2, "gain": 0.5},
      "loopA": {"base": "loopB"}, "loopB": {"base": "loopA"},
      "orphan": {"base": "nothing"},
      "bad": {"length": -1}}})",
                                   error))
      << error;
  EXPECT_FLOAT_EQ(AudioClips::Get("high")->length(), 0.25f);
  EXPECT_NEAR(Peak(AudioClips::Get("high")->samples()), Peak(AudioClips::Get("beep")->samples()) / 2, 0.01f);
  for (const char* n : {"loopA", "loopB", "orphan", "bad"}) EXPECT_FALSE(AudioClips::Get(n)) << n;
  EXPECT_EQ(AudioClips::problems().size(), 4u);
}

TEST_F(SoundLibraryTest, ChainedLowPitchesStayWithinTheLongestSound) {
  std::string error;
  // A pitch of 0.05 makes a sound 20 times longer. Unbounded, s1 would last 600 s and s8 30 * 20^8
  // s, far more than could be held in memory, so the length has to be capped along the chain.
  ASSERT_TRUE(AudioClips::LoadText(R"({"sounds": {
      "s0": {"length": 30, "layers": [{"wave": "sine", "freq": 440, "delay": 20, "attack": 5,
             "notes": [[10, 20, 300]]}]},
      "s1": {"base": "s0", "pitch": 0.05}, "s2": {"base": "s1", "pitch": 0.05},
      "s3": {"base": "s2", "pitch": 0.05}, "s4": {"base": "s3", "pitch": 0.05},
      "s5": {"base": "s4", "pitch": 0.05}, "s6": {"base": "s5", "pitch": 0.05},
      "s7": {"base": "s6", "pitch": 0.05}, "s8": {"base": "s7", "pitch": 0.05},
      "shortest": {"length": 0.001}}})",
                                   error))
      << error;
  EXPECT_TRUE(AudioClips::problems().empty()) << AudioClips::problems().front();
  for (const char* n : {"s1", "s4", "s8"}) {
    AudioClipRef c = AudioClips::Get(n);
    ASSERT_TRUE(c) << n;
    EXPECT_LE(c->length(), SoundRecipe::kMaxSeconds) << n;
    EXPECT_LE(c->sampleCount(), static_cast<int>(SoundRecipe::kMaxSeconds) * kSynthSampleRate) << n;
  }
  // Renders the end of the chain for real, as the checks above look only at the announced length.
  EXPECT_EQ(static_cast<int>(AudioClips::Get("s8")->samples().size()), AudioClips::Get("s8")->sampleCount());
  EXPECT_TRUE(AudioClips::Get("shortest"));
}

TEST(SynthTest, SampleCountStaysBoundedForAnyLength) {
  const int most = static_cast<int>(SoundRecipe::kMaxSeconds) * 1000;
  // Converting a NaN or an out-of-range float to int is undefined in C++, so the length must be
  // bounded before the cast. Zero and negative lengths still give one sample.
  const float lengths[] = {1e9f, 3e38f, INFINITY, NAN, -5, 0};
  for (float seconds : lengths) {
    const int n = SampleCount(seconds, 1000);
    EXPECT_GE(n, 1) << seconds;
    EXPECT_LE(n, most) << seconds;
  }
  SoundRecipe huge;
  huge.length = 1e12f;
  // The same bound governs the buffer that is really allocated.
  EXPECT_EQ(static_cast<int>(Synthesise(huge, 1000).size()), most);
}

TEST_F(SoundLibraryTest, MalformedFilesLeaveTheLibraryAlone) {
  std::string error;
  // Registered first, so that the three failures (broken syntax, no sounds table, unreadable file)
  // have something they could wrongly wipe out.
  AudioClips::Register(AudioClip::Silent("kept", 0.1f));
  EXPECT_FALSE(AudioClips::LoadText("{", error));
  EXPECT_FALSE(AudioClips::LoadText(R"({"noSounds": 1})", error));
  EXPECT_FALSE(AudioClips::LoadFile("/nonexistent/sounds.json", error));
  EXPECT_TRUE(AudioClips::Get("kept"));
}

TEST_F(SoundLibraryTest, BadLayerValuesAreRefusedOneByOne) {
  // Some of these have the wrong JSON type or an unknown word, others the right shape but a value
  // out of range, such as a sustain of 2.
  const char* layers[] = {
      R"({"wave": "kazoo"})",        R"({"freq": [1, 2, 3]})", R"({"freq": -5})",
      R"({"volume": "loud"})",       R"({"sustain": 2})",      R"({"notes": [[0, 1]]})",
      R"({"notes": [[0, 1, 1e9]]})", R"({"tremolo": [5, 2]})", R"({"sweep": "log"})",
  };
  for (const char* l : layers) {
    std::string text = std::string(R"({"sounds": {"x": {"length": 0.1, "layers": [)") + l + "]}}}";
    std::string error;
    ASSERT_TRUE(AudioClips::LoadText(text, error)) << error;
    EXPECT_FALSE(AudioClips::Get("x")) << l;
    // The count stays at 1 on each round, so a load starts a fresh list of problems instead of
    // adding to the last one.
    EXPECT_EQ(AudioClips::problems().size(), 1u) << l;
  }
}

TEST(SynthTest, SameSpecSameSamplesAndEnvelopeEndsInSilence) {
  SoundRecipe s;
  s.length = 0.2f;
  SoundLayer noise;
  noise.wave = Wave::Noise;
  noise.freqFrom = noise.freqTo = 2000;
  s.layers.push_back(noise);
  auto a = Synthesise(s, 8000), b = Synthesise(s, 8000);
  EXPECT_EQ(a, b);
  // 0.2 s * 8000 samples per second.
  EXPECT_EQ(a.size(), 1600u);
  EXPECT_NEAR(a.back(), 0, 0.02f) << "the release ends at the layer's end";
  // Noise is drawn from the recipe's seed: equal recipes repeat exactly, and another seed changes
  // the samples.
  s.seed = 9;
  EXPECT_NE(Synthesise(s, 8000), a);
}

TEST(SynthTest, NotesSoundOnlyInTheirSpans) {
  SoundRecipe s;
  s.length = 1;
  SoundLayer l;
  l.attack = l.release = 0.001f;
  // A note is start, length and frequency, so the second sounds from 0.6 s to 0.8 s.
  l.notes = {{0.0f, 0.2f, 440}, {0.6f, 0.2f, 880}};
  s.layers.push_back(l);
  auto x = Synthesise(s, 1000);
  auto peakIn = [&](int from, int to) {
    float p = 0;
    for (int i = from; i < to; ++i) p = std::max(p, std::fabs(x[static_cast<std::size_t>(i)]));
    return p;
  };
  EXPECT_GT(peakIn(0, 200), 0.5f);
  // At 1000 samples per second an index is a millisecond. The window stays 10 samples clear of
  // both notes, and the gap must be exactly zero, not merely quiet.
  EXPECT_EQ(peakIn(210, 590), 0.0f);
  EXPECT_GT(peakIn(600, 800), 0.5f);
}

}  // namespace
}  // namespace engine
