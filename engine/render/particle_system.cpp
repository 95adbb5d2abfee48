/*
 * Simulates CPU particles kept by value in one vector per system, which RenderSystem reads when it
 * builds the frame. OnEnable registers the system and may start it. Each Update then passes the
 * frame's delta to Simulate, which ages and moves what lives before it emits bursts and the steady
 * stream through Emit and EmitOne. Storage outlives a system: OnDestroy parks its buffer in a
 * process-wide list, and ReserveParticles takes one from there before it allocates.
 */
#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

void ParticleSystem::DescribeFields(FieldList<ParticleSystem>& f) {
  f.Add("duration", &ParticleSystem::duration)
      .Limit(0, 60)
      .Add("loop", &ParticleSystem::loop)
      .Add("playOnAwake", &ParticleSystem::playOnAwake)
      .Add("startLifetime", &ParticleSystem::startLifetime)
      .Limit(0, 60)
      .Add("startSpeed", &ParticleSystem::startSpeed)
      .Limit(-1000, 1000)
      .Add("startSpeedRandomness", &ParticleSystem::startSpeedRandomness)
      .Limit(0, 1)
      .Add("startSize", &ParticleSystem::startSize)
      .Limit(0, 100)
      .Add("startColor", &ParticleSystem::startColor)
      .Add("randomColor", &ParticleSystem::randomColor)
      .Add("gravityModifier", &ParticleSystem::gravityModifier)
      .Limit(-100, 100)
      .Add("emissionRate", &ParticleSystem::emissionRate)
      .Limit(0, 10000)
      .Add("bursts", &ParticleSystem::bursts)
      .Add("maxParticles", &ParticleSystem::maxParticles)
      .Limit(0, 100000)
      .Add("shapeRadius", &ParticleSystem::shapeRadius)
      .Limit(0, 100)
      .Add("shapeAngle", &ParticleSystem::shapeAngle)
      .Limit(0, 180)
      .Add("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
      .Add("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
      .Limit(0, 100)
      .Add("fadeOut", &ParticleSystem::fadeOut)
      .Add("soft", &ParticleSystem::soft);
}

namespace {

// Particle storage of destroyed systems, kept for the next ones: the effects of a new
// course (first shown in play) take the buffers of the course before.
std::vector<std::vector<ParticleSystem::Particle>>& SpareBuffers() {
  static std::vector<std::vector<ParticleSystem::Particle>> spare;
  return spare;
}
size_t g_holders = 0;  // systems holding particle storage

}  // namespace

void ParticleSystem::Awake() {
  ReserveParticles();
  // Mixes the object's index into the generator's start value, so that systems with the same
  // settings do not all throw the same pattern.
  rng_ ^= static_cast<uint32_t>(id().index * 2654435761u) | 1u;
}

void ParticleSystem::ReserveParticles() {
  const auto wanted = static_cast<size_t>(std::max(maxParticles, 0));
  // Taken before any buffer moves in, so that a system calling this early and again from Awake
  // counts once in g_holders.
  const bool held = particles_.capacity() > 0;
  auto& spare = SpareBuffers();
  // Takes the first buffer from the end that is large enough; the last entry fills the gap. With
  // 1000 wanted and capacities 500, 2000 and 200 spare, 200 is passed over, 2000 is taken and 500
  // and 200 stay.
  for (size_t i = spare.size(); i-- > 0 && particles_.capacity() < wanted;) {
    if (spare[i].capacity() < wanted) continue;
    particles_ = std::move(spare[i]);
    spare[i] = std::move(spare.back());
    spare.pop_back();
  }
  particles_.reserve(wanted);
  if (!held && particles_.capacity() > 0) ++g_holders;
  // Room to keep the storage of every system there is: a course destroyed at the end of a
  // level then hands it over without growing the list.
  if (spare.capacity() < spare.size() + g_holders) spare.reserve(2 * (spare.size() + g_holders));
}

void ParticleSystem::OnEnable() {
  RenderSystem::Of(world()).Register(*this, renderSlot_);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDestroy() {
  // A system without storage was not counted in g_holders, so it must not lower the count.
  if (particles_.capacity() == 0) return;
  if (g_holders > 0) --g_holders;
  // Clearing drops the particles but keeps the capacity, which is what the next system is after.
  particles_.clear();
  SpareBuffers().push_back(std::move(particles_));
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
  playing_ = false;
  // Looks the system up without creating it; RenderSystem::Of would add one to a world that has
  // none.
  if (auto* system = world().GetSystem<RenderSystem>()) system->Unregister(*this, renderSlot_);
}

void ParticleSystem::Play() {
  // Calling Play while already emitting leaves the cycle where it is. A fresh start sorts the
  // bursts because Simulate walks them with nextBurst_ and stops at the first one not yet due.
  if (!emitting_) {
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
    std::sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  }
  playing_ = true;
  emitting_ = true;
}

// Simulate does not look at playing_, so living particles go on moving and ageing after this.
void ParticleSystem::Stop() {
  emitting_ = false;
  playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

float ParticleSystem::Random01() {
  // xorshift32: cheap, and separate from the game's generator.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The upper 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
  // does not round up to 1.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::EmitOne() {
  // At the cap new particles are dropped, not queued; the living ones are not replaced.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // A direction within the cone: uniform over the spherical cap of the half-angle.
  const float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 180.0f) * kDeg2Rad);
  // Drawing the cosine evenly, not the angle, keeps directions from crowding around the axis. At
  // 180 degrees cosMax is -1 and the cosine covers -1 to 1; at 25 degrees it stays between about
  // 0.906 and 1.
  const float cosTheta = 1.0f - Random01() * (1.0f - cosMax);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = Random01() * 2.0f * kPi;
  Vec3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
  Vec3 offset{0, 0, 0};
  if (shapeRadius > 0) {
    Vec3 p{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
    offset = p * shapeRadius;
  }
  // Randomness only slows particles down: startSpeed 5 with randomness 0.4 gives speeds between 3
  // and 5.
  const float speed = startSpeed * (1.0f - std::clamp(startSpeedRandomness, 0.0f, 1.0f) * Random01());
  Particle p{};
  if (simulateInWorldSpace) {
    const Quat rot = transform().rotation();
    p.position = transform().position() + rot * offset;
    p.velocity = rot * dir * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  p.color = randomColor ? HSVToRGB(Random01(), 0.85f, 1.0f) : startColor;
  p.size = startSize;
  p.age = 0;
  // Kept above zero because GatherEffects divides age by lifetime.
  p.lifetime = std::max(startLifetime, 1e-3f);
  particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(world().time().deltaTime); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move; the dead are swapped out.
  const Vec3 gravity{0, -9.81f * gravityModifier, 0};
  // Local particles store velocity in the object's space, so world gravity is turned into that
  // space; otherwise a tilted object's particles would fall sideways.
  const Vec3 localGravity = simulateInWorldSpace ? gravity : glm::inverse(transform().rotation()) * gravity;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes this place and i stays put, so it is aged in this same step. Order
      // in the vector is therefore not stable.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += localGravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  // Emission follows the ageing loop, so new particles are first drawn at age 0, where they
  // started.
  if (emitting_) {
    cycleTime_ += dt;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) {
      Emit(bursts[nextBurst_].count);
      ++nextBurst_;
    }
    // Carries the fraction of a particle over between steps. At a rate of 10 and a dt of 0.016
    // each step adds 0.16; the seventh reaches 1.12, emits one and leaves 0.12.
    emitDebt_ += emissionRate * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (cycleTime_ >= duration) {
      // A duration of 0 ends emission after one step even with loop set, as fmod by zero would
      // give NaN.
      if (loop && duration > 0) {
        // Keeps the overshoot so that cycles do not drift: 5.02 in a 5 second cycle becomes 0.02.
        cycleTime_ = std::fmod(cycleTime_, duration);
        nextBurst_ = 0;
        // Bursts at the very start of the next cycle fire now.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) {
          Emit(bursts[nextBurst_].count);
          ++nextBurst_;
        }
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace qd
