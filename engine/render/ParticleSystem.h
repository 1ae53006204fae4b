// ParticleSystem: a simple emitter of camera-facing quads: a rate and an optional burst at each
// start of a cycle, a sphere or cone shape, start speed/size/colour/lifetime, gravity, and colour
// and size that move toward their end values over a particle's life. Its random draws are its
// own (seeded per system), so particles never disturb the game's Random sequence.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Cone = 1 };

class ParticleSystem : public Renderer {
 public:
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  float endSize = -1.0f;  // below 0: stays at the start size
  Color startColor = Color::white;
  Color endColor = Color::white;
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  float rateOverTime = 10.0f;
  int burstCount = 0;  // emitted at once at the start of every cycle
  ParticleSystemShapeType shape = ParticleSystemShapeType::Cone;
  float shapeRadius = 1.0f;
  float shapeAngle = 25.0f;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  std::uint32_t randomSeed = 0;  // 0: derived from the object

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Emit(int count);
  // Advances by `seconds` at once (as if that much time had passed while playing).
  void Simulate(float seconds);

  // Playing stays true after Stop until the last particle has died.
  bool isPlaying() const { return (playing_ || stopping_) && !paused_ && (playing_ || !particles_.empty()); }
  bool isEmitting() const { return playing_ && !paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  bool isPaused() const { return paused_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  void Awake() override;
  void Update() override;
  Bounds bounds() const override;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;
  static void Describe(TypeBuilder& t);

 private:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age;
    float lifetime;
  };
  void Step(float dt);
  float Random01();
  template <class Fn>
  void ForSelfAndChildren(bool withChildren, Fn fn);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool stopping_ = false;
  bool paused_ = false;
  float cycleTime_ = 0;
  float delayLeft_ = 0;
  float emitDebt_ = 0;
  bool burstDone_ = false;
  std::uint32_t rng_ = 0;
  Mesh quads_;
};

}  // namespace engine
