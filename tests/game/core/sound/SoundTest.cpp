// The sound service on the recording audio backend: the table, 2D and positional routing, the
// falloff, and the music and wind fades.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/core/sound/GameSound.h"
#include "game/core/sound/ListenerTarget.h"
#include "game/core/sound/PlaySoundOnEnable.h"
#include "game/core/sound/SoundManager.h"

using namespace engine;
using game::GameSound;
using game::SoundManager;

namespace {

// Falls fast then slow, so that t and 1 - t give different factors: 0.8 at 0.25, 0.6 at 0.5,
// 0.3 at 0.75 (flat tangents put each key exactly and halve the last segment at its middle).
Json FalloffCurve() {
  return Json::Array({Json::Array({0, 1}), Json::Array({0.25, 0.8}), Json::Array({0.5, 0.6}), Json::Array({1, 0})});
}

// The sound service as scene data authors it: a table, two sources, the falloff.
Json ServiceNode(Json soundDict) {
  return Json::Object(
      {{"name", "Sounds"},
       {"components", Json::Array({Json::Object({{"type", "SoundManager"},
                                                 {"soundDict", std::move(soundDict)},
                                                 {"audioSource2D", "Sounds/2D"},
                                                 {"menuMusic", "Sounds/Music"},
                                                 {"music", "Music_Menu"},
                                                 {"wind", "Menu_WindLoop"},
                                                 {"attenuationFalloffStart", 10},
                                                 {"attenuationFalloffEnd", 30},
                                                 {"attenuationFalloffCurve", FalloffCurve()}})})},
       {"children",
        Json::Array(
            {Json::Object(
                 {{"name", "2D"},
                  {"components", Json::Array({Json::Object({{"type", "AudioSource"}, {"playOnAwake", false}})})}}),
             Json::Object(
                 {{"name", "Music"},
                  {"components",
                   Json::Array({Json::Object(
                       {{"type", "AudioSource"}, {"playOnAwake", false}, {"loop", true}, {"volume", 0.3}})})}})})}});
}

// Casts each index from 0 up to the count, so the ids must run without gaps. A bare name serves as
// an entry's id and its clip at once.
Json FullTable() {
  Json table = Json::Array();
  for (int i = 0; i < game::kGameSoundCount; ++i) table.Push(std::string(game::ToString(static_cast<GameSound>(i))));
  return table;
}

// The audio backend, the clip cache and the listener source are static and outlive a test, so each
// test starts by clearing them. The listener source is cleared again at the end, since a test may
// leave a function there that refers to its own world.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Reset();
    AudioClips::Clear();
    game::SetListenerTargetSource({});
  }
  void TearDown() override { game::SetListenerTargetSource({}); }

  // Builds the service from a template, as a scene would, and returns null after a recorded
  // failure instead of crashing. Tests that only use the static calls can ignore the result,
  // because the service is also reachable through SoundManager::soundManager.
  SoundManager* Service(Json soundDict = FullTable()) {
    GameObject* g = Instantiate(Templates::Register("Tests/Sounds", ServiceNode(std::move(soundDict))));
    EXPECT_NE(g, nullptr);
    return g ? g->GetComponent<SoundManager>() : nullptr;
  }
  // Dereferenced without a check, so the recording backend must be the active one.
  RecordingAudioBackend& rec() { return *AudioSystem::recording(); }

  engine::testing::TestWorld world{11};
};

TEST_F(SoundTest, EveryGameSoundHasAClipAndPlaysIn2D) {
  SoundManager* m = Service();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(SoundManager::soundManager.get(), m);
  ASSERT_EQ(m->soundDict.size(), static_cast<std::size_t>(game::kGameSoundCount));
  // The world is not stepped inside this loop, so all the plays fall in one frame. The total
  // checked after it shows that no request replaced an earlier one.
  for (int i = 0; i < game::kGameSoundCount; ++i) {
    const auto id = static_cast<GameSound>(i);
    const std::string name(game::ToString(id));
    ASSERT_NE(AudioClips::Get(name), nullptr) << name << " is missing from data/sounds.json";
    SoundManager::PlaySound2D(id, 0.5f);
    const PlayRecord* last = rec().Last();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->clip, name);
    EXPECT_EQ(last->source, "2D");
    EXPECT_FLOAT_EQ(last->volume, 0.5f);
    EXPECT_EQ(last->spatialBlend, 0);
  }
  EXPECT_EQ(rec().plays().size(), static_cast<std::size_t>(game::kGameSoundCount)) << "one-shots overlap";
  EXPECT_EQ(game::ToString(GameSound::Menu_Forward), "Menu_Forward");
  // A table entry may give its id as a number, as the next test does with 16, so these values must
  // not shift. An id without a name gives an empty string.
  EXPECT_EQ(static_cast<int>(GameSound::Gamelay_CrownAward), 49);
  EXPECT_EQ(static_cast<int>(GameSound::Gameplay_FinalKill), 134);
  EXPECT_EQ(game::ToString(static_cast<GameSound>(135)), "");
}

TEST_F(SoundTest, TableLookupAndRequestsThatPlayNothing) {
  SoundManager::PlaySound2D(GameSound::Menu_Error, 1);  // no service yet
  SoundManager::PlayMenuSoundStatic(true);
  SoundManager::PlaySoundAt(GameSound::Menu_Error, {}, 1);
  EXPECT_TRUE(rec().plays().empty());

  // The first two entries name the same id, once as the number 16 and once as text. Their clips
  // differ, so the clip that plays tells which entry was taken. The last two use the short form,
  // where one name is both id and clip.
  Service(Json::Array({Json::Object({{"gameSound", 16}, {"soundClip", "Menu_Tada"}}),
                       Json::Object({{"gameSound", "Menu_Error"}, {"soundClip", "Menu_Back"}}), "Menu_Forward",
                       "Menu_Back"}));
  SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
  SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
  ASSERT_EQ(rec().plays().size(), 2u);
  EXPECT_EQ(rec().plays()[0].clip, "Menu_Tada") << "the first entry of an id wins";
  EXPECT_EQ(rec().plays()[1].clip, "Menu_Tada");
  SoundManager::PlaySound2D(GameSound::Gameplay_FinalKill, 1);  // no entry
  SoundManager::PlaySound2D(GameSound::Menu_Error, 0);
  SoundManager::PlaySound2D(GameSound::Menu_Error, -1);
  SoundManager::PlaySoundAt(GameSound::Menu_Error, {1, 2, 3}, 0);
  // Still the two plays from before: a missing entry, a volume of zero or less and a positional
  // request at volume 0 each leave no record.
  EXPECT_EQ(rec().plays().size(), 2u);
  SoundManager::PlayMenuSoundStatic(true);
  SoundManager::PlayMenuSoundStatic(false);
  EXPECT_EQ(rec().plays()[2].clip, "Menu_Forward");
  EXPECT_EQ(rec().plays()[3].clip, "Menu_Back");
}

TEST_F(SoundTest, AttenuationFollowsTheCurveOverFlatDistance) {
  SoundManager* m = Service();
  struct Case {
    Vector3 sound;
    float factor;
  };
  // The factor is 1 up to the start at 10, 0 from the end at 30, and between them the curve at
  // (distance - 10) / 20. For {0, 0, 15} that is 5 / 20 = 0.25, so 0.8. For {12, 40, 16} the
  // height of 40 is dropped and the flat distance is sqrt(144 + 256) = 20, so 0.6.
  const std::vector<Case> cases = {
      {{0, 3, 0}, 1},                         // straight above: height does not count
      {{5, 0, 0}, 1},                         // nearer than the start
      {{0, 0, 15}, 0.8f},                     // a quarter of the way: the curve at 0.25
      {{0, 0, 25}, 0.3f},                     // three quarters: the curve at 0.75
      {{0, 0, 20}, 0.6f},                     // halfway: the curve at 0.5
      {{12, 40, 16}, 0.6f}, {{35, 0, 0}, 0},  // beyond the end
      {{10, 0, 0}, 1},                        // at the start: the curve's start
      {{30, 0, 0}, 0},                        // at the end
  };
  for (const Case& c : cases) EXPECT_NEAR(m->Attenuate({0, 0, 0}, c.sound), c.factor, 1e-5) << c.sound;
  // With both limits at 10 the falloff becomes a step: full volume up to and including 10, silence
  // past it.
  m->attenuationFalloffStart = m->attenuationFalloffEnd = 10;
  EXPECT_EQ(m->Attenuate({}, {5, 0, 0}), 1);
  EXPECT_EQ(m->Attenuate({}, {10, 0, 0}), 1) << "start equal to end does not divide by zero";
  EXPECT_EQ(m->Attenuate({}, {11, 0, 0}), 0);
  // NaN compares false with everything, so range checks alone could let it through as a volume. It
  // has to come out as silence.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(m->Attenuate({}, {nan, 0, 0}), 0);
}

TEST_F(SoundTest, PositionalRequestsFollowTheCameraTarget) {
  Service();
  GameObject* target = GameObject::Create("MainCameraTarget");
  target->transform().SetPosition({100, 0, 100});
  // The source holds a Ref and not a raw pointer, so it yields null once the target object is
  // destroyed.
  game::SetListenerTargetSource([t = Ref<Transform>(&target->transform())] { return t.get(); });

  SoundManager::PlaySoundAt(GameSound::Gameplay_Fire_M4, {100, 3, 100}, 0.8f);
  ASSERT_EQ(rec().plays().size(), 1u);
  EXPECT_FLOAT_EQ(rec().Last()->volume, 0.8f) << "3 units above: full volume";
  EXPECT_EQ(rec().Last()->source, "2D");
  // The target is at {100, 0, 100}, so the flat distance is 20 and the volume 0.8 * 0.6 = 0.48.
  // While a target exists the distance is worked into the volume and the sound goes through the 2D
  // source.
  SoundManager::PlaySoundAt(GameSound::Gameplay_Fire_M4, {100, 0, 120}, 0.8f);
  EXPECT_FLOAT_EQ(rec().Last()->volume, 0.8f * 0.6f) << "halfway: the curve at 0.5";
  // 35 units away is past the end at 30, so the count of plays stays at 2.
  SoundManager::PlaySoundAt(GameSound::Gameplay_Fire_M4, {135, 0, 100}, 0.8f);
  EXPECT_EQ(rec().plays().size(), 2u) << "a factor of 0 plays nothing";

  game::SetListenerTargetSource({});
  SoundManager::PlaySoundAt(GameSound::Gameplay_Fire_M4, {7, 8, 9}, 0.6f);
  ASSERT_EQ(rec().plays().size(), 3u);
  EXPECT_EQ(rec().Last()->clip, "Gameplay_Fire_M4");
  EXPECT_EQ(rec().Last()->position, Vector3(7, 8, 9)) << "without a target: a positional one-shot";
  EXPECT_EQ(rec().Last()->spatialBlend, 1);
  EXPECT_FLOAT_EQ(rec().Last()->volume, 0.6f);
}

TEST_F(SoundTest, LoopFlagAndStop) {
  SoundManager* m = Service();
  // Loops and one-shots share one source, so every request that is carried out also sets that
  // source's loop flag. The steps below follow the flag through a loop, a one-shot, a second loop
  // and a silent request.
  SoundManager::PlayLoop2D(GameSound::Gameplay_LowHealthLoop, 0.7f);
  EXPECT_TRUE(m->audioSource2D->loop);
  EXPECT_TRUE(rec().Last()->loop);
  SoundManager::PlaySound2D(GameSound::Menu_Forward, 1);
  EXPECT_FALSE(m->audioSource2D->loop);
  SoundManager::PlayLoop2D(GameSound::Gameplay_LowHealthLoop, 0.7f);
  // The volume is checked before the flag is touched; in the other order a silent request would
  // end a running loop.
  SoundManager::PlaySound2D(GameSound::Menu_Forward, 0);
  EXPECT_TRUE(m->audioSource2D->loop) << "a request at volume 0 does nothing";
  world.Step();
  EXPECT_TRUE(m->audioSource2D->isPlaying());
  SoundManager::StopSound2D();
  EXPECT_FALSE(m->audioSource2D->isPlaying());
  EXPECT_TRUE(rec().live().empty());
}

TEST_F(SoundTest, A2DRequestWithoutTableEntryStillEndsTheLoop) {
  // Only the loop has an entry here, so the later request for Menu_Forward finds no clip. The loop
  // flag must therefore be cleared before the lookup, unlike the volume 0 case, which returns
  // earlier.
  SoundManager* m = Service(Json::Array({"Gameplay_LowHealthLoop"}));
  SoundManager::PlayLoop2D(GameSound::Gameplay_LowHealthLoop, 0.7f);
  ASSERT_TRUE(m->audioSource2D->loop);
  const std::size_t plays = rec().plays().size();
  SoundManager::PlaySound2D(GameSound::Menu_Forward, 1);
  EXPECT_FALSE(m->audioSource2D->loop);
  EXPECT_EQ(rec().plays().size(), plays) << "nothing to play";
}

TEST_F(SoundTest, MusicFadesOutOverItsVolumeThenRestsAtPointThree) {
  SoundManager* m = Service();
  AudioSource& music = *m->menuMusic;
  SoundManager::PlayMenuMusic();
  ASSERT_TRUE(music.isPlaying());
  EXPECT_EQ(music.clip->name(), "Music_Menu");
  SoundManager::PlayMenuMusic();
  EXPECT_EQ(rec().Count("Music_Menu"), 1) << "already playing: not restarted";
  SoundManager::StopMenuMusic();
  // The volume falls by 1 per second from 0.3, so the fade lasts 0.3 s, which is 18 steps of 1/60
  // s. After 17 steps it is still running, and the next one ends it.
  world.Step(17);  // 17/60 s of the 0.3 s
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(m->fading);
  world.Step(1);
  EXPECT_FALSE(music.isPlaying());
  // The fade puts the volume back once the source has stopped; otherwise the next music would
  // start silent.
  EXPECT_FLOAT_EQ(music.volume, 0.3f);
  EXPECT_FALSE(m->fading);
}

TEST_F(SoundTest, WindLoopCancelsAFadeAtTheVolumeReachedAndMusicDoesNot) {
  SoundManager* m = Service();
  AudioSource& music = *m->menuMusic;
  SoundManager::PlayMenuMusic();
  SoundManager::StopMenuMusic();
  // Six steps are 0.1 s, which takes the volume from 0.3 to 0.2.
  world.Step(6);
  // The source is still playing during a fade, so this request starts nothing and leaves the fade
  // to run out.
  SoundManager::PlayMenuMusic();  // joins the fade
  EXPECT_TRUE(m->fading);
  SoundManager::PlayWindLoop();
  EXPECT_FALSE(m->fading);
  const float reached = music.volume;
  EXPECT_NEAR(reached, 0.2f, 1e-4);
  // Half a second is longer than the 0.2 s the fade had left, so a fade that was still alive would
  // have changed the volume and stopped the source.
  world.Step(30);
  EXPECT_FLOAT_EQ(music.volume, reached);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.clip->name(), "Menu_WindLoop");
  // The clip is swapped on a source that is already playing, and a play is recorded only when the
  // source has to be started, as after the Stop below.
  EXPECT_EQ(rec().Count("Menu_WindLoop"), 0) << "the music source was already playing";
  music.Stop();
  SoundManager::PlayWindLoop();
  EXPECT_EQ(rec().Count("Menu_WindLoop"), 1);
}

TEST_F(SoundTest, PlaySoundOnEnablePlaysAtItsObjectEachEnable) {
  GameObject* g = GameObject::Create("chime");
  g->transform().SetPosition({1, 2, 3});
  // Inactive while the component is added, so that the sound is set before the first enable. Only
  // the two later activations then count.
  g->SetActive(false);
  g->AddComponent<game::PlaySoundOnEnable>()->sound = AudioClips::Get("Menu_Tada");
  g->SetActive(true);
  g->SetActive(false);
  g->SetActive(true);
  EXPECT_EQ(rec().Count("Menu_Tada"), 2);
  EXPECT_EQ(rec().Last()->position, Vector3(1, 2, 3));
  GameObject* silent = GameObject::Create("silent");
  // This object is active, so the component is enabled as soon as it is added, with no sound set.
  // It must play nothing, and the total stays at 2.
  silent->AddComponent<game::PlaySoundOnEnable>();
  EXPECT_EQ(rec().plays().size(), 2u);
}

}  // namespace
