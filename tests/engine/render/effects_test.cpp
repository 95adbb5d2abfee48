// Particles in scaled time, and lines as camera-facing ribbons.
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"

namespace qd {
namespace {

// Holds a camera 10 units back from the origin and a particle system on an object that starts
// inactive. A test first sets the system up, then activates its object, which starts it playing
// unless playOnAwake is off, and moves time on with Run. Counts and positions then follow from
// rate, lifetime and elapsed time.
class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() {
    GameObject& c = world.CreateObject("Cam");
    c.tag = "MainCamera";
    c.AddComponent<Camera>();
    c.transform().SetPosition({0, 0, -10});
    GameObject& o = world.CreateObject("Fx");
    o.SetActive(false);
    ps = &o.AddComponent<ParticleSystem>();
    // No steady emission by default, so a test that sets no rate sees only its bursts or its Emit
    // calls.
    ps->emissionRate = 0;
    ps->startLifetime = 1.0f;
    ps->startSpeed = 0;
  }
  void Run(float seconds, float step = 0.01f) {
    // The small slack keeps a sum that ends a hair below the target from adding one more tick.
    for (float t = 0; t < seconds - 1e-6f; t += step) world.Tick(step);
  }
  World world;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, EmitsAtItsRateAndDiesAfterItsLifetime) {
  ps->emissionRate = 50;
  ps->startLifetime = 0.5f;
  ps->gameObject().SetActive(true);  // plays on awake
  EXPECT_TRUE(ps->isPlaying());
  Run(0.3f);
  // 50 per second for 0.3 s is 15; with a lifetime of 0.5 s none has died yet.
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  Run(1.0f);
  EXPECT_NEAR(ps->particleCount(), 25, 1);  // rate × lifetime in steady state
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  // Longer than the 0.5 s lifetime, so even the last particle emitted before Stop is gone.
  Run(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, BurstsFireOncePerCycleAndACycleWithoutLoopEnds) {
  // Each burst is a time within the cycle and a number of particles: 30 at the start and 5 more at
  // 0.2 s.
  ps->bursts = {{0.0f, 30}, {0.2f, 5}};
  ps->loop = false;
  ps->duration = 0.5f;
  ps->startLifetime = 2.0f;
  ps->gameObject().SetActive(true);
  Run(0.1f);
  EXPECT_EQ(ps->particleCount(), 30);
  Run(0.2f);
  EXPECT_EQ(ps->particleCount(), 35);
  Run(0.5f);
  // At 0.8 s the 0.5 s cycle is over, but both bursts live until 2.0 s and 2.2 s.
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // its particles still live
  EXPECT_EQ(ps->particleCount(), 35);
  Run(2.0f);
  EXPECT_FALSE(ps->isPlaying());

  ps->loop = true;
  ps->Play();
  Run(1.05f);  // two cycles: both bursts twice, and the third cycle's first
  // Cycles start at 0, 0.5 and 1.0 s, so bursts fall at 0, 0.2, 0.5, 0.7 and 1.0 s. None of these
  // particles reaches its 2 s lifetime within the run, so they add up to 100.
  EXPECT_EQ(ps->particleCount(), 30 + 5 + 30 + 5 + 30);
}

TEST_F(ParticleTest, GravityAndSpeedMoveThemInScaledTime) {
  ps->playOnAwake = false;
  ps->gravityModifier = 1;
  ps->gameObject().SetActive(true);
  ps->Emit(3);  // also while stopped
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FALSE(ps->isPlaying());
  // Ticks still run, but no game time passes in them.
  world.time().timeScale = 0;
  Run(0.2f);
  EXPECT_FLOAT_EQ(ps->particles()[0].position.y, 0);  // frozen
  world.time().timeScale = 1;
  Run(0.5f);
  // Semi-implicit Euler in 0.01 s steps: close to -g t² / 2.
  EXPECT_NEAR(ps->particles()[0].position.y, -0.5f * 9.81f * 0.25f, 0.06f);
  ps->maxParticles = 5;
  ps->Emit(10);
  // Three are still alive and ten more are asked for; the cap holds the total at 5.
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, EffectsLeaveTheGamesRandomSequenceAlone) {
  Random::Seed(7);
  const uint64_t expected = Random::Next();
  // Seeding again restarts the same sequence. If the random colours or start positions took
  // numbers from it, the next value would no longer match.
  Random::Seed(7);
  ps->emissionRate = 100;
  ps->randomColor = true;
  ps->shapeRadius = 1;
  ps->gameObject().SetActive(true);
  Run(0.2f);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_EQ(Random::Next(), expected);
}

TEST_F(ParticleTest, DeactivatingClearsAndEachParticleIsOneCameraFacingQuad) {
  ps->emissionRate = 100;
  ps->startSize = 2;
  ps->fadeOut = false;
  ps->gameObject().SetActive(true);
  Run(0.1f);
  const int n = ps->particleCount();
  ASSERT_GT(n, 0);
  const FrameData& f = RenderSystem::Of(world).lastFrame();
  // Two triangles for each particle, six vertices without sharing.
  ASSERT_EQ(f.effects.size(), static_cast<size_t>(n) * 6);
  // The camera looks along +Z: the quad lies in an XY plane, 2 units across.
  const Vec3 a = f.effects[0].position, c = f.effects[2].position;
  EXPECT_NEAR(a.z, c.z, 1e-4);
  EXPECT_NEAR(std::abs(c.x - a.x), 2, 1e-3);
  // All the particles go out in one draw call, not one each.
  EXPECT_EQ(RenderSystem::Of(world).stats().drawCalls, 1);
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST(LineRendererTest, LocalPointsFollowTheObjectAndWidthsTaper) {
  World world;
  GameObject& c = world.CreateObject("Cam");
  c.tag = "MainCamera";
  c.AddComponent<Camera>();
  c.transform().SetPosition({0, 0, -10});
  LineRenderer& line = world.CreateObject("Laser").AddComponent<LineRenderer>();
  // Makes 0 and 1 the only valid indices for the calls below.
  line.SetPositionCount(2);
  line.SetPosition(0, {0, 0, 0});
  line.SetPosition(1, {0, 4, 0});
  line.SetPosition(5, {9, 9, 9});  // out of range: ignored
  line.startWidth = 0.2f;
  line.endWidth = 0.6f;
  line.useWorldSpace = false;
  line.transform().SetPosition({3, 0, 0});
  EXPECT_EQ(line.WorldPosition(1), (Vec3{3, 4, 0}));
  world.Tick(1.0f / 60);
  const auto& fx = RenderSystem::Of(world).lastFrame().effects;
  // Two points make one segment: one quad, again six vertices. Numbers 0 and 5 are the two corners
  // at the start, 1 and 2 those at the end.
  ASSERT_EQ(fx.size(), 6u);
  // Corners 0 and 3 at the start, 1 and 2 at the end, spread sideways by the width.
  EXPECT_NEAR(glm::length(fx[0].position - fx[5].position), 0.2f, 1e-4);
  EXPECT_NEAR(glm::length(fx[1].position - fx[2].position), 0.6f, 1e-4);
  // The middle of the start edge lies at the object's x, so the width spreads equally to both
  // sides.
  EXPECT_NEAR((fx[0].position.x + fx[5].position.x) * 0.5f, 3, 1e-4);
  line.SetEnabled(false);
  world.Tick(1.0f / 60);
  EXPECT_TRUE(RenderSystem::Of(world).lastFrame().effects.empty());
}

}  // namespace
}  // namespace qd
