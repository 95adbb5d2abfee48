#pragma once
// CPU particles for confetti, blasts, smoke and muzzle flashes, drawn as camera-facing
// quads. Simulated in scaled game time in the frame step; a time scale of 0 freezes them.
//
// Particles start at the object (within `shapeRadius` of it), moving at startSpeed in a
// random direction within `shapeAngle` degrees of the object's forward axis (180: every
// direction). They fall with gravityModifier × 9.81 m/s², may shrink or grow to
// endSizeMultiplier × startSize and fade out over their lifetime.
//
// Randomness comes from the system's own generator, never from the game's shared one, so
// effects do not change the course of a seeded game.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the system's duration
  int count = 10;
  static constexpr std::string_view TypeName() { return "ParticleBurst"; }
  static void DescribeFields(FieldList<ParticleBurst>& f) {
    f.Add("time", &ParticleBurst::time).Limit(0, 60).Add("count", &ParticleBurst::count).Limit(0, 10000);
  }
};

class ParticleSystem final : public Component {
  QD_COMPONENT(ParticleSystem)

 public:
  struct Particle {
    Vec3 position;  // world space, or the object's space when not simulating in world space
    Vec3 velocity;  // units per second, same space
    Color color;
    float size;
    float age;       // seconds
    float lifetime;  // seconds
  };

  float duration = 5.0f;  // seconds of one emission cycle
  bool loop = true;
  bool playOnAwake = true;  // plays whenever the object becomes active
  float startLifetime = 5.0f;  // seconds
  float startSpeed = 5.0f;     // units per second
  float startSpeedRandomness = 0.0f;  // 0..1: speeds drawn from startSpeed × (1 − r .. 1)
  float startSize = 1.0f;      // world units across
  Color startColor = Color::White();
  bool randomColor = false;    // each particle takes a random bright hue instead of startColor
  float gravityModifier = 0.0f;
  float emissionRate = 10.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  float shapeRadius = 0.0f;
  float shapeAngle = 25.0f;    // degrees
  bool simulateInWorldSpace = true;
  float endSizeMultiplier = 1.0f;
  bool fadeOut = true;
  bool soft = false;  // soft round spots (smoke, flashes) rather than flat squares (confetti)

  static void DescribeFields(FieldList<ParticleSystem>& f);

  void Play();
  // Stops emitting; the living particles play out.
  void Stop();
  void Clear();
  // Readies the particle storage now rather than at the first showing (Awake does it as
  // well): for effects that are laid out hidden and first shown in play.
  void ReserveParticles();
  // Emits `count` particles at once (also while stopped).
  void Emit(int count);

  // Playing from Play until Stop, or until a system that does not loop has finished its
  // cycle and its last particle has died.
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] bool isEmitting() const { return emitting_; }
  [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  // Advances the system by `deltaSec` (the frame step calls it with the scaled delta).
  void Simulate(float deltaSec);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  friend class RenderSystem;
  void EmitOne();
  [[nodiscard]] float Random01();

  std::vector<Particle> particles_;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
  bool playing_ = false;
  bool emitting_ = false;
  int renderSlot_ = -1;
};

}  // namespace qd
