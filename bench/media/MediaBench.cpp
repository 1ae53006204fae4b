// Costs of the media modules per frame: mixing, animators, input with gestures; and the
// one-off synthesis of the whole sound table.
#include <benchmark/benchmark.h>

#include "engine/json/Value.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Paths.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// Each benchmark here builds its objects before the timed loop, so setup stays out of the figures,
// and then repeats one frame's work. The exception is the sound table, whose building is itself
// the timed work. The mixer is driven alone, while animators and input run inside a test world but
// are updated directly instead of through its step.
void BM_Mix32Voices(benchmark::State& state) {
  Mixer m(48000);
  // The clip's 44100 Hz differs from the mixer's 48000 Hz, so even a voice at pitch 1 would not
  // step through it sample for sample.
  auto clip = AudioClip::FromSamples("tone", std::vector<float>(44100, 0.1f), 44100);
  VoiceParams p;
  // Looping keeps all 32 voices sounding however many passes run; the one-second clip would
  // otherwise end.
  p.loop = true;
  for (int i = 0; i < 32; ++i) {
    // Every voice differs: pitch runs from 0.8 to 1.42 and pan from -1 to 0.9375.
    p.pitch = 0.8f + 0.02f * static_cast<float>(i);
    p.pan = -1 + static_cast<float>(i) / 16;
    m.Start(i + 1, clip, p, 0);
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    m.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("1024 stereo frames (21 ms of sound)");
}
BENCHMARK(BM_Mix32Voices);

void BM_Animators500(benchmark::State& state) {
  testing::TestWorld world(1);
  std::vector<std::string> errors;
  auto c = AnimatorController::Parse("bench", *engine::Json::Parse(R"({"parameters": {"Go": "trigger"},
      "clips": {"Bob": {"length": 1, "loop": true, "curves": [
          {"property": "localPosition.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
          {"property": "localEulerAngles.y", "keys": [[0, 0], [1, 360]]},
          {"property": "localScale.x", "keys": [[0, 1], [0.5, 1.2], [1, 1]]}]}},
      "layers": [{"states": {"A": {"clip": "Bob", "transitions": [{"to": "B", "when": [{"param": "Go"}]}]},
                             "B": {"clip": "Bob", "transitions": [{"to": "A", "exitTime": 0.5}]}}}]})"),
                                     errors);
  for (int i = 0; i < 500; ++i) GameObject::Create("A")->AddComponent<Animator>()->SetController(c);
  for (auto _ : state) {
    // The world is not stepped in this loop, so the frame length is set by hand before the update.
    Time::deltaTime = 1.0f / 60;
    Animator::UpdateAll();
  }
  state.SetLabel("500 animators, 3 curves each, one frame");
}
BENCHMARK(BM_Animators500);

void BM_InputFrameTenFingers(benchmark::State& state) {
  testing::TestWorld world(1);
  Input::Reset();
  int handled = 0;
  for (int t = 0; t < kGestureTypeCount; ++t)
    Gestures::Subscribe(static_cast<GestureType>(t), [&](const Gesture&) { ++handled; });
  for (int f = 1; f <= 10; ++f) Input::SimulateTouch(f, TouchPhase::Began, {100.0f * f, 100});
  // Consumes the ten touch-downs before timing starts, so the timed frames hold moves only.
  Input::Update();
  float x = 0;
  for (auto _ : state) {
    // The growing offset makes every frame a real move: finger 3 starts at 300, then goes to 301
    // and 302.
    x += 1;
    for (int f = 1; f <= 10; ++f) Input::SimulateTouch(f, TouchPhase::Moved, {100.0f * f + x, 100});
    Input::Update();
  }
  benchmark::DoNotOptimize(handled);
  Input::Reset();
  state.SetLabel("10 swiping fingers, every gesture subscribed");
}
BENCHMARK(BM_InputFrameTenFingers);

void BM_SynthesiseSoundTable(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    // Emptying the clips first makes each pass build them again instead of fetching finished ones.
    AudioClips::Clear();
    // Restarted each pass, so the label gives the length of one table, not the sum over passes.
    seconds = 0;
    for (const auto& n : AudioClips::Names()) {
      auto c = AudioClips::Get(n);
      benchmark::DoNotOptimize(c->samples().data());
      seconds += c->length();
    }
  }
  state.SetLabel(std::to_string(AudioClips::Names().size()) + " sounds, " + std::to_string(static_cast<int>(seconds)) +
                 " s of audio");
}
BENCHMARK(BM_SynthesiseSoundTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
