// Our mixer: gains, pans, pitch and loops; and the SDL backend on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/Mixer.h"
#include "engine/audio/SdlAudioBackend.h"

namespace engine {
namespace {

// Mixes constant-valued clips and reads the samples back, so that an output value directly shows
// the gain applied. Output is interleaved stereo: frame i has its left sample at 2 * i and its
// right at 2 * i + 1. A voice is started under an id, which later updates and stops use, and each
// Mix() call advances it. The last test sends the same kind of commands through the SDL backend,
// ending a frame before it counts voices.
AudioClipRef Constant(float value, int count, int rate) {
  return AudioClip::FromSamples("c", std::vector<float>(static_cast<std::size_t>(count), value), rate);
}

TEST(MixerTest, GainAndPanPerChannel) {
  Mixer m(100);
  VoiceParams p;
  p.gain = 0.5f;
  p.pan = -1;
  m.Start(1, Constant(0.8f, 100, 100), p, 0);
  std::vector<float> out(2 * 10);
  m.Mix(out.data(), 10);
  // Hard left keeps the full gain on the left, 0.8 * 0.5 = 0.4, and silences the right.
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
  p.pan = 0;
  p.gain = 1;
  m.Update(1, p);
  m.Mix(out.data(), 10);
  EXPECT_LT(out[0], 0.8f) << "gain changes ramp over a buffer";
  // Index 18 is the left sample of frame 9, the last one, where the ramp has arrived. A centred
  // pan leaves both channels at full level.
  EXPECT_FLOAT_EQ(out[18], 0.8f);
  EXPECT_FLOAT_EQ(out[19], 0.8f);
}

TEST(MixerTest, VoicesSumAndClipAtFullScale) {
  Mixer m(100);
  m.Start(1, Constant(0.7f, 100, 100), {}, 0);
  m.Start(2, Constant(0.7f, 100, 100), {}, 0);
  std::vector<float> out(2 * 4);
  m.Mix(out.data(), 4);
  // 0.7 + 0.7 = 1.4, held to 1.
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(MixerTest, PitchAndRateSetHowFastAClipRunsOut) {
  Mixer m(100);
  VoiceParams p;
  p.pitch = 2;
  m.Start(1, Constant(1, 50, 50), p, 0);  // 1 s at 50 Hz, played at twice the speed
  std::vector<float> out(2 * 40);
  m.Mix(out.data(), 40);
  EXPECT_EQ(m.voiceCount(), 1);
  m.Mix(out.data(), 20);
  EXPECT_EQ(m.voiceCount(), 0) << "done after 0.5 s of output";
  // The second buffer starts at output frame 40 and the clip ends at frame 50, so frame 9 still
  // sounds and frame 10 is silent.
  EXPECT_FLOAT_EQ(out[2 * 9], 1.0f);
  EXPECT_FLOAT_EQ(out[2 * 10], 0.0f);

  p.pitch = 1;
  p.loop = true;
  // Ten samples at the output rate last 10 frames, so 40 frames need four passes.
  m.Start(2, Constant(1, 10, 100), p, 0);
  m.Mix(out.data(), 40);
  EXPECT_EQ(m.voiceCount(), 1) << "a loop goes on";
  EXPECT_FLOAT_EQ(out[2 * 39], 1.0f);
  m.Stop(2);
  EXPECT_EQ(m.voiceCount(), 0);
}

TEST(MixerTest, PausedVoicesHoldTheirPlace) {
  Mixer m(100);
  VoiceParams p;
  p.paused = true;
  m.Start(1, Constant(1, 10, 100), p, 0);
  std::vector<float> out(2 * 50);
  // Five times the clip's length, so a voice that advanced would be gone.
  m.Mix(out.data(), 50);
  EXPECT_EQ(m.voiceCount(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(SdlAudioBackendTest, OpensOnTheDummyDriverAndTakesCommands) {
  // Must come before Open(), because SDL picks its driver from the environment when audio starts.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto b = SdlAudioBackend::Open(error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->driver(), "dummy");
  EXPECT_GT(b->outputRate(), 0);
  VoiceStart v;
  v.voice = 7;
  v.clip = AudioClip::Silent("quiet", 30);
  v.params.loop = true;
  b->Start(v);
  b->EndFrame();
  EXPECT_EQ(b->mixerVoiceCount(), 1);
  b->Stop(7);
  b->EndFrame();
  EXPECT_EQ(b->mixerVoiceCount(), 0);
}

}  // namespace
}  // namespace engine
