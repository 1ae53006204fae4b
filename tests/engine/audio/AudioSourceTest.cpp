// Sources, the listener and the recording backend: what played, where and how loud.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

namespace engine::testing {
namespace {

// Plays sounds through AudioSource against a recording backend and reads back what was started,
// where and how loud. The helpers build a game object with a source or a listener; a test then
// starts sounds, steps the world so that voices advance and pick up changed settings, and compares
// the records. plays() keeps the history of starts, while live() and FindLive() cover voices still
// running. The audio system is global state, so the fixture resets it before and after a test.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    AudioSystem::Reset();
    // Taken after the reset, so that rec refers to the backend the test's sounds will reach.
    rec = AudioSystem::recording();
    beep = AudioClip::Silent("beep", 0.5f);
    blip = AudioClip::Silent("blip", 0.1f);
  }
  // A destructor body runs before the members are destroyed, so the audio system is reset while
  // world still exists.
  ~AudioSourceTest() override { AudioSystem::Reset(); }

  AudioSource* MakeSource(const char* name, Vector3 at = {}) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    auto* s = g->AddComponent<AudioSource>();
    // Keeps an enable from starting the clip by itself, so that recorded plays come from explicit
    // calls; the awake test turns it back on.
    s->playOnAwake = false;
    return s;
  }
  AudioListener* MakeListener(Vector3 at) {
    GameObject* g = GameObject::Create("Listener");
    g->transform().SetPosition(at);
    return g->AddComponent<AudioListener>();
  }

  TestWorld world{1};
  RecordingAudioBackend* rec = nullptr;
  AudioClipRef beep, blip;
};

TEST_F(AudioSourceTest, TwoDimensionalOneShotsRecordClipSourceAndVolume) {
  AudioSource* s = MakeSource("Sound2D");
  s->PlayOneShot(beep, 0.5f);
  s->PlayOneShot(blip, 2.0f);
  ASSERT_EQ(rec->plays().size(), 2u);
  const PlayRecord& first = rec->plays()[0];
  EXPECT_EQ(first.clip, "beep");
  EXPECT_EQ(first.source, "Sound2D");
  EXPECT_FLOAT_EQ(first.volume, 0.5f);
  // volume is the scale given to the call, gain the level that results. The source is at full
  // volume and not positional, so both are 0.5 here.
  EXPECT_FLOAT_EQ(first.gain, 0.5f);
  EXPECT_TRUE(first.oneShot);
  EXPECT_EQ(AudioSystem::voiceCount(), 2) << "one-shots overlap";
  s->volume = 0.5f;
  // A volume changed after the start reaches a running voice on the next step: 0.5 from the source
  // times 0.5 from the call gives 0.25.
  world.Step();
  EXPECT_FLOAT_EQ(rec->FindLive(first.voice)->params.gain, 0.25f) << "the source's volume scales its one-shots";
}

TEST_F(AudioSourceTest, PositionalSoundsFallOffWithDistanceToTheListener) {
  MakeListener({0, 0, 0});
  AudioClipRef clip = AudioClip::Silent("boom", 1.0f);
  AudioSource::PlayClipAtPoint(clip, {0, 0, 4}, 0.8f);
  const PlayRecord* r = rec->Last();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->position, Vector3(0, 0, 4));
  EXPECT_FLOAT_EQ(r->volume, 0.8f);
  // At distance 4 with a minDistance of 1 the factor is 1 / 4, applied on top of the volume of
  // 0.8.
  EXPECT_FLOAT_EQ(r->gain, 0.8f * 0.25f) << "logarithmic rolloff: minDistance / distance";
  EXPECT_FLOAT_EQ(r->spatialBlend, 1);

  AudioSource* s = MakeSource("Right", {10, 0, 0});
  s->spatialBlend = 1;
  s->rolloffMode = AudioRolloffMode::Linear;
  s->minDistance = 2;
  s->maxDistance = 18;
  s->clip = beep;
  s->Play();
  // Linear rolloff at distance 10 between 2 and 18: (18 - 10) / (18 - 2) = 0.5.
  EXPECT_FLOAT_EQ(rec->Last()->gain, 0.5f);
  EXPECT_FLOAT_EQ(rec->Last()->pan, 1.0f) << "to the listener's right";
  // Distance 30 lies past the maxDistance of 18, so the gain falls to 0, but the voice stays live
  // and could be heard again.
  s->transform().SetPosition({0, 0, 30});
  world.Step();
  EXPECT_FLOAT_EQ(rec->FindLive(rec->Last()->voice)->params.gain, 0) << "moving sources are followed";
}

TEST_F(AudioSourceTest, AttenuationFollowsTheRolloffBetweenMinAndMaxDistance) {
  AudioSource* s = MakeSource("S");
  struct Case {
    AudioRolloffMode mode;
    float min, max, distance, expected;
  };
  // Logarithmic gives min / distance, so 1 / 10 = 0.1. It is 1 inside min, and past max the
  // distance is held: 1 / 5 = 0.2. Linear gives (30 - 20) / (30 - 10) = 0.5 and 0 beyond max. With
  // min equal to max there is no range to divide by, so linear becomes a step: 1 at 10 and 0 just
  // after.
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 1, 500, 0.5f, 1},
      {AudioRolloffMode::Logarithmic, 1, 500, 10, 0.1f},
      {AudioRolloffMode::Logarithmic, 1, 5, 10, 0.2f},
      {AudioRolloffMode::Linear, 10, 30, 20, 0.5f},
      {AudioRolloffMode::Linear, 10, 30, 35, 0},
      {AudioRolloffMode::Linear, 10, 10, 10, 1},
      {AudioRolloffMode::Linear, 10, 10, 10.5f, 0},
      {AudioRolloffMode::Logarithmic, 0, 0, 3, 1},  // holds its value from maxDistance on
  };
  for (const Case& c : cases) {
    s->rolloffMode = c.mode;
    s->minDistance = c.min;
    s->maxDistance = c.max;
    EXPECT_NEAR(s->Attenuation(c.distance), c.expected, 1e-6) << c.min << ".." << c.max << " at " << c.distance;
  }
}

TEST_F(AudioSourceTest, ListenerVolumeAndPause) {
  AudioSource* s = MakeSource("S");
  // volume and pause are static members, so they take effect here although the scene holds no
  // listener.
  AudioListener::volume = 0.5f;
  s->clip = beep;
  s->Play();
  EXPECT_FLOAT_EQ(rec->Last()->gain, 0.5f);
  AudioListener::pause = true;
  // One second is twice the length of beep, so a voice still live shows that the pause stopped its
  // clock.
  world.StepSeconds(1.0);
  EXPECT_TRUE(rec->FindLive(rec->Last()->voice)) << "a paused voice doesn't run out";
  EXPECT_TRUE(rec->FindLive(rec->Last()->voice)->params.paused);
  AudioListener::pause = false;
  // Now 0.6 s of running time is enough to use up the 0.5 s clip.
  world.StepSeconds(0.6);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayingRunsForTheClipsLengthOnUnscaledTime) {
  AudioSource* s = MakeSource("S");
  s->clip = beep;
  // Stops scaled time altogether; the clip must still advance.
  Time::timeScale = 0;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  world.StepSeconds(0.45);
  EXPECT_TRUE(s->isPlaying());
  // 0.45 s is 27 frames at 60 per second, of which 26 count: 26 / 60 = 0.433.
  EXPECT_NEAR(s->time(), 0.45f - 1.0f / 60, 1e-3) << "the first frame is the one it started in";
  world.StepSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());
  // A clip that runs out is also stopped on the backend, exactly once.
  EXPECT_EQ(rec->stopCount(), 1);

  s->loop = true;
  // At double pitch a pass takes 0.25 s, so the two seconds below cover about eight passes.
  s->pitch = 2;
  s->Play();
  world.StepSeconds(2);
  EXPECT_TRUE(s->isPlaying()) << "looping";
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(rec->live().empty());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceOnlyAndStopEndsEverything) {
  AudioSource* s = MakeSource("S");
  s->clip = beep;
  s->Play();
  s->PlayOneShot(blip);
  s->Play();
  // Three starts leave two voices: the second Play() replaced the first, and the one-shot ran on
  // beside it.
  EXPECT_EQ(AudioSystem::voiceCount(), 2);
  EXPECT_EQ(rec->live().size(), 2u);
  s->Stop();
  EXPECT_EQ(AudioSystem::voiceCount(), 0);
}

TEST_F(AudioSourceTest, LoopingOneShotFollowsTheSourcesLoopFlag) {
  AudioSource* s = MakeSource("S");
  s->loop = true;
  s->PlayOneShot(blip);
  world.StepSeconds(1);
  EXPECT_TRUE(s->isPlaying());
  // The flag is read while the voice plays, not fixed at its start. Once cleared, the current pass
  // finishes, at most 0.1 s, so 0.15 s is enough.
  s->loop = false;
  world.StepSeconds(0.15);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourcesStopAndPlayOnAwakeReplaysOnEnable) {
  AudioSource* s = MakeSource("S");
  s->clip = beep;
  s->playOnAwake = true;
  // MakeSource() has already added the component, so the object is switched off and on to give
  // playOnAwake an enable to act on.
  s->gameObject().SetActive(false);
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->PlayOneShot(blip);
  EXPECT_FALSE(s->isPlaying()) << "a disabled source plays nothing";
  // One start in total: setting the clip and the flag played nothing until the object was enabled
  // again.
  EXPECT_EQ(rec->Count("beep"), 1);
  EXPECT_EQ(rec->Count("blip"), 0);
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseResumes) {
  AudioSource* s = MakeSource("S");
  s->clip = beep;
  s->Play();
  // Six frames are about 0.1 s, well short of the clip's end, so t is a position in the middle of
  // it.
  world.Step(6);
  float t = s->time();
  s->Pause();
  // A source paused by Pause() reports that it is not playing, yet it keeps its position instead
  // of ending.
  EXPECT_FALSE(s->isPlaying());
  world.StepSeconds(1);
  EXPECT_FLOAT_EQ(s->time(), t);
  s->UnPause();
  world.Step();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_GT(s->time(), t);
}

TEST_F(AudioSourceTest, PlayClipAtPointCleansUpAfterTheClip) {
  AudioSource::PlayClipAtPoint(beep, {1, 2, 3});
  world.Step();
  // The sound is carried by a temporary object of this name, which has to outlive the first step
  // and go once the 0.5 s clip is over.
  EXPECT_NE(GameObject::Find("One shot audio"), nullptr);
  world.StepSeconds(0.6);
  EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
  EXPECT_EQ(AudioSystem::voiceCount(), 0);
  // A null clip is ignored; the one play counted below is the earlier beep.
  AudioSource::PlayClipAtPoint(nullptr, {});
  EXPECT_EQ(rec->plays().size(), 1u);
}

TEST_F(AudioSourceTest, TheLatestEnabledListenerHears) {
  AudioListener* a = MakeListener({0, 0, 0});
  AudioListener* b = MakeListener({100, 0, 0});
  EXPECT_EQ(AudioListener::current(), b);
  // Disabling the current listener hands hearing back to the one enabled before it. When none is
  // left, hearing falls back to the origin.
  b->SetEnabled(false);
  EXPECT_EQ(AudioListener::current(), a);
  a->gameObject().SetActive(false);
  EXPECT_EQ(AudioListener::current(), nullptr);
  EXPECT_EQ(AudioListener::HearingPosition(), Vector3::zero);
}

}  // namespace
}  // namespace engine::testing
