/*
 * Simulates particles on the CPU and draws them as one mesh of camera-facing quads. Update()
 * passes the frame time to Step(), which first moves and removes particles and then emits new
 * ones; Collect() rebuilds the quads for the given camera. Play, Stop and Pause only set flags
 * that later steps and the state queries read. Particles live in local or world space as
 * simulationSpace says, and local ones are converted when bounds or quads are made. Awake() has to
 * seed the generator before the first draw.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
}

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

float ParticleSystem::Random01() {
  // xorshift32: cheap, and independent of the engine-wide generator.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Only 24 bits are kept because a float holds them exactly, so the result stays below 1; all 32
  // could round up to 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
  Renderer::Awake();
  rng_ = randomSeed ? randomSeed : 0x9E3779B9u ^ (slot() * 2654435761u);
  // A zero state would stay zero for good under xorshift, and every draw would be 0.
  if (rng_ == 0) rng_ = 1;
  // Children are left out because each system's own Awake() follows its own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // A paused system only resumes, keeping its cycle time, remaining delay and emission debt.
    if (p.paused_) {
      p.paused_ = false;
      return;
    }
    if (p.playing_) return;
    p.playing_ = true;
    p.stopping_ = false;
    p.cycleTime_ = 0;
    p.delayLeft_ = p.startDelay;
    p.emitDebt_ = 0;
    p.burstDone_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
    // This has to be read before playing_ is cleared. It marks the time in which the remaining
    // particles live out their lives.
    p.stopping_ = p.playing_ || !p.particles_.empty();
    p.playing_ = false;
    p.paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
      p.particles_.clear();
      p.stopping_ = false;
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // An idle, empty system is not paused, so isStopped() stays true for it.
    if (p.playing_ || !p.particles_.empty()) p.paused_ = true;
  });
}

void ParticleSystem::Emit(int count) {
  const bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Vector3 dir, pos;
    if (shape == ParticleSystemShapeType::Sphere) {
      // Uniform z and angle spread directions evenly over the sphere. The cube root evens out the
      // volume: a draw of 0.125 gives half the radius, inside which lies an eighth of the space.
      float z = Random01() * 2 - 1, a = Random01() * 2 * Mathf::PI;
      float r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = Vector3(r * std::cos(a), r * std::sin(a), z);
      pos = dir * (shapeRadius * std::cbrt(Random01()));
    } else {
      // The clamp to 89 degrees keeps the tangent finite.
      float a = Random01() * 2 * Mathf::PI, spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      // The square root fills the disc evenly. The same r tilts the direction, from straight ahead
      // at the centre to the full shapeAngle at the rim: at 45 degrees spread is 1, so r = 1 leans
      // by 45.
      float r = std::sqrt(Random01());
      pos = Vector3(std::cos(a), std::sin(a), 0) * (shapeRadius * r);
      dir = (Vector3::forward + Vector3(std::cos(a), std::sin(a), 0) * (spread * r)).normalized();
    }
    // The minimum lifetime keeps age / lifetime in Collect() from dividing by zero.
    Particle p{pos, dir * startSpeed, 0.0f, std::max(startLifetime, 1e-3f)};
    // World particles are converted once, at birth, so moving the emitter later does not drag them
    // along.
    if (world) {
      p.position = transform().TransformPoint(p.position);
      p.velocity = transform().TransformDirection(p.velocity);
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::Step(float dt) {
  if (dt <= 0) return;
  // Existing particles go first, so new ones start at age 0 where they were spawned, and the dead
  // free room under maxParticles.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += Vector3::down * (kGravity * gravityModifier * dt);
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) {
    if (particles_.empty()) stopping_ = false;
    return;
  }
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // The part of the step beyond the delay still counts: with 0.05 left and dt = 0.08, emission
    // runs for 0.03.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (!burstDone_) {
    Emit(burstCount);
    burstDone_ = true;
  }
  cycleTime_ += dt;
  emitDebt_ += rateOverTime * dt;
  // Whole particles are emitted and the fraction is carried over: rate 10 and dt = 0.25 give 2
  // with 0.5 left, then 3. Debt is paid even when Emit() hits the cap, so no backlog builds up.
  int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  if (duration > 0 && cycleTime_ >= duration) {
    if (looping) {
      // The overshoot carries into the next cycle, 5.02 of 5 becoming 0.02; the new cycle's burst
      // comes with the next step.
      cycleTime_ = std::fmod(cycleTime_, duration);
      burstDone_ = false;
    } else {
      cycleTime_ = duration;
      playing_ = false;
      stopping_ = !particles_.empty();
    }
  }
}

// Small steps keep motion and spawning close to normal play: 0.04 seconds run as two steps of 1/60
// and a shorter rest. Pausing does not block this.
void ParticleSystem::Simulate(float seconds) {
  const float step = 1.0f / 60.0f;
  while (seconds > 0) {
    float dt = std::min(step, seconds);
    Step(dt);
    seconds -= dt;
  }
}

void ParticleSystem::Update() {
  if (!paused_) Step(Time::deltaTime);
}

Bounds ParticleSystem::bounds() const {
  const bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  Bounds b(transform().position(), Vector3::zero);
  for (const Particle& p : particles_) b.Encapsulate(world ? p.position : transform().TransformPoint(p.position));
  // An endSize below 0 means unchanged, and max() then falls back to startSize.
  b.Expand(std::max(startSize, endSize));
  return b;
}

void ParticleSystem::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  quads_.Clear();
  if (particles_.empty()) return;
  const bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  const Vector3 eye = camera.transform().position();
  const Vector3 up = camera.transform().up();
  for (const Particle& p : particles_) {
    float t = Mathf::Clamp01(p.age / p.lifetime);
    float size = endSize >= 0 ? Mathf::Lerp(startSize, endSize, t) : startSize;
    Vector3 at = world ? p.position : transform().TransformPoint(p.position);
    detail::AppendBillboard(at, size, Color::Lerp(startColor, endColor, t), eye, up, quads_);
  }
  quads_.RecalculateBounds();
  quads_.MarkChanged();
  DrawItem d;
  // The item points at this system's own mesh, so it has to be drawn before the next Collect()
  // rebuilds it. The vertices are already in world space, so no model matrix is set.
  d.mesh = &quads_;
  d.material = drawMaterial();
  d.transparent = true;
  d.distance = Vector3::Distance(eye, quads_.bounds().center);
  out.push_back(d);
}

void ParticleSystem::Describe(TypeBuilder& t) {
  Renderer::Describe(t);
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

}  // namespace engine
