// Tweens: eases, loops, delays, time scale, pausing, punch and shake, and what happens
// when the animated object goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace qd {
namespace {

// Each test gets its own World, and its tweens advance only when that world ticks.
class TweenTest : public ::testing::Test {
 protected:
  void Run(int frames, float deltaSec) {
    for (int i = 0; i < frames; ++i) world.Tick(deltaSec);
  }
  // A float tween of `value` to `end`.
  Tween FloatTo(float& value, float end, float durationSec) {
    // No ease is set, so tests that expect evenly spaced values add Linear themselves. The float
    // is held by reference and must outlive the tween.
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, durationSec);
  }

  World world;
};

// The same direction can be reported as different angles, such as -23 or 337, so callers compare
// the result through DeltaAngle.
float Yaw(const Transform& t) { return t.localEulerAngles().y; }

// ---- eases ---------------------------------------------------------------------------------

TEST(Ease, ValuesAtKnownPoints) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // OutQuad at 0.25 is 1 - 0.75² = 0.4375. InOutQuad joins two halves: 2 · 0.25² = 0.125 at 0.25,
  // and 1 - 2 · 0.25² = 0.875 at 0.75.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f}, {Ease::Linear, 0.5f, 0.5f},     {Ease::Linear, 1, 1},
      {Ease::OutQuad, 0, 0},        {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 1, 1},        {Ease::InQuad, 0.5f, 0.25f},     {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(EaseValue(c.ease, c.t), c.expected) << "ease " << static_cast<int>(c.ease) << " t " << c.t;
  }
  // Every curve starts and ends exactly; OutBack overshoots on the way.
  for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
    // Exact on purpose, since other tests expect tweens to land precisely on their end value. The
    // loop takes OutBounce as the last enumerator, so an ease added after it would go unchecked.
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0), 0.0f) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1.0f) << e;
  }
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheTweenIsRemovedAtItsEnd) {
  float value = 0;
  bool done = false;
  Tween t = FloatTo(value, 10, 1).OnComplete([&done] { done = true; });
  EXPECT_EQ(value, 0);  // starts at the next tween update
  world.Tick(0.25f);
  // OutQuad gives 0.4375 a quarter of the way through, times the end value of 10.
  EXPECT_NEAR(value, 4.375f, 1e-4f);
  world.Tick(0.25f);
  EXPECT_NEAR(value, 7.5f, 1e-4f);
  EXPECT_FALSE(done);
  Run(2, 0.25f);  // frames are capped at 1/3 s
  EXPECT_EQ(value, 10);
  EXPECT_TRUE(done);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// ---- loops -------------------------------------------------------------------------------

TEST_F(TweenTest, EndlessYoyoOfALocalRotationGoesThereAndBackByTheShortestPath) {
  Transform& weapon = world.CreateObject("weapon").transform();
  weapon.SetLocalEulerAngles({10, -23, 0});
  // Reads the angles back as the transform reports them, so that x and z are passed on unchanged
  // and only the yaw moves.
  Vec3 e = weapon.localEulerAngles();
  Tween sweep = Tweens::LocalRotate(weapon, {e.x, 23, e.z}, 1).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
  // (time, expected yaw): through 0, never through 180.
  const std::vector<std::pair<float, float>> expected = {
      {0.5f, 0}, {1.0f, 23}, {1.5f, 0}, {2.0f, -23}, {2.5f, 0}, {3.0f, 23}, {4.0f, -23}};
  float time = 0;
  for (auto [at, yaw] : expected) {
    // The small margin keeps rounding in `time` from adding a frame.
    while (time < at - 1e-4f) {
      world.Tick(0.25f);
      time += 0.25f;
      // Checked on every frame, because a turn the long way round would still hit the end points
      // but leave the ±23 range in between.
      EXPECT_LE(std::fabs(DeltaAngle(0, Yaw(weapon))), 23.01f) << "at " << time;
    }
    // DeltaAngle ignores full turns. One pass covers 46 degrees in 1 s, so the yaw is 0 after half
    // a second.
    EXPECT_NEAR(DeltaAngle(yaw, Yaw(weapon)), 0, 0.01f) << "at " << at;
    EXPECT_NEAR(weapon.localEulerAngles().x, 10, 0.01f);
  }
  EXPECT_TRUE(sweep.IsActive());
}

TEST_F(TweenTest, FiniteLoopsRestartOrComeBackAndCompleteOnce) {
  struct Case {
    LoopType type;
    float midSecondLoop;  // value at 1.5 s
    float end;
  };
  // Both types read 5 at 1.5 s, one on the way up and the other on the way back. Only the end
  // value tells them apart.
  for (Case c : {Case{LoopType::Restart, 5, 10}, Case{LoopType::Yoyo, 5, 0}}) {
    float value = 0;
    int completions = 0;
    Tween t = FloatTo(value, 10, 1).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] { ++completions; });
    Run(6, 0.25f);
    EXPECT_NEAR(value, c.midSecondLoop, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    Run(2, 0.25f);
    EXPECT_EQ(value, c.end);
    // Runs on well past the end, so a second completion would be counted.
    Run(10, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
  }
  // A restart loop begins from the first start value again.
  float value = 0;
  FloatTo(value, 10, 1).SetEase(Ease::Linear).SetLoops(3);
  Run(10, 0.25f);
  // At 2.5 s the third pass is halfway. Had a pass started from the reached value, it would stay
  // at 10.
  EXPECT_NEAR(value, 5, 1e-4f);
}

// ---- delays and time --------------------------------------------------------------------

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  float value = 0;
  FloatTo(value, 10, 1).SetEase(Ease::Linear).SetDelay(0.3f);
  Run(2, 0.1f);
  value = 5;  // changed during the delay: the tween runs from here
  world.Tick(0.1f);
  // The third tick uses up the 0.3 s delay exactly, so the tween has its start value but no
  // progress yet.
  EXPECT_EQ(value, 5);
  Run(2, 0.1f);
  EXPECT_NEAR(value, 6, 1e-4f);  // 0.2 s into a 1 s run from 5 to 10
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndUnscaledOnesDoNot) {
  float scaled = 0, unscaled = 0;
  FloatTo(scaled, 10, 1).SetEase(Ease::Linear);
  // SetUpdate(true) makes a tween run on unscaled time.
  FloatTo(unscaled, 10, 1).SetEase(Ease::Linear).SetUpdate(true);
  int unscaledCalls = 0;
  Tweens::Sequence().AppendInterval(0.5f).AppendCallback([&] { ++unscaledCalls; }).SetUpdate(true);
  world.time().timeScale = 0.5f;
  Run(2, 0.25f);
  // Two ticks of 0.25 s at half speed are 0.25 s of scaled time but 0.5 s unscaled, just enough
  // for the sequence's callback at 0.5 s.
  EXPECT_NEAR(scaled, 2.5f, 1e-4f);
  EXPECT_NEAR(unscaled, 5, 1e-4f);
  EXPECT_EQ(unscaledCalls, 1);

  world.time().timeScale = 0;
  Run(2, 0.25f);
  // At time scale 0 the tween update still runs: the scaled tween stands still while the unscaled
  // one finishes its second.
  EXPECT_NEAR(scaled, 2.5f, 1e-4f);
  EXPECT_EQ(unscaled, 10);
}

// ---- pause and kill ---------------------------------------------------------------------

TEST_F(TweenTest, PauseAllStopsEveryLiveTweenEvenBeforeItsFirstStep) {
  float older = 0, fresh = 0, later = 0;
  int sequenceCalls = 0;
  Tween a = FloatTo(older, 10, 1).SetEase(Ease::Linear);
  world.Tick(0.1f);
  // The same frame, before the tween update: one tween made, everything paused, one more made.
  Tween b = FloatTo(fresh, 10, 1);
  Sequence s = Tweens::Sequence().AppendInterval(0.05f).AppendCallback([&] { ++sequenceCalls; });
  // Reaches the tweens that exist at this moment, including the two that have not been updated
  // yet. The tween made on the next line is unaffected.
  Tweens::PauseAll();
  Tween c = FloatTo(later, 10, 1).SetEase(Ease::Linear);
  Run(3, 0.1f);
  // Stays where the single tick before the pause left it: 0.1 s of a 1 s run to 10.
  EXPECT_NEAR(older, 1, 1e-4f);
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(sequenceCalls, 0);
  EXPECT_NEAR(later, 3, 1e-4f);
  // A paused tween is still active, so it can be resumed; only IsPlaying turns false.
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(a.IsActive());
  EXPECT_TRUE(c.IsPlaying());

  b.Play();
  s.Play();
  world.Tick(0.1f);
  EXPECT_NEAR(older, 1, 1e-4f);
  EXPECT_GT(fresh, 0);
  // The sequence was paused before it began, so it resumes from 0, and the 0.1 s tick passes its
  // callback at 0.05 s.
  EXPECT_EQ(sequenceCalls, 1);
}

TEST_F(TweenTest, KillStopsAtOnceAndKillCompleteJumpsToTheEnd) {
  float a = 0, b = 0;
  int completions = 0;
  Tween ta = FloatTo(a, 10, 1).OnComplete([&] { ++completions; });
  // Endless, so there is no last loop to jump to; completing it goes to the end value and still
  // reports completion.
  Tween tb = FloatTo(b, 10, 1).OnComplete([&] { ++completions; }).SetLoops(-1);
  world.Tick(0.1f);
  float frozen = a;
  ta.Kill();
  tb.Kill(true);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_EQ(b, 10);
  // Only the completing kill counts. The plain one leaves `a` where it was and calls nothing.
  EXPECT_EQ(completions, 1);
  Run(20, 0.1f);
  EXPECT_EQ(a, frozen);
  EXPECT_EQ(completions, 1);

  Tweens::KillAll();
  float c = 0;
  // The handles are discarded, yet both tweens live on: a handle does not own its tween.
  FloatTo(c, 1, 1);
  FloatTo(c, 1, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  Tweens::KillAll();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  world.Tick(0.1f);
  // Killed before their first update, so neither setter ever ran.
  EXPECT_EQ(c, 0);
}

// Setters run in the middle of the update: what they do to tweens the update has not
// reached yet holds at once, and tweens they make wait for the next update.
TEST_F(TweenTest, SettersMayKillPauseAndMakeTweensDuringTheUpdate) {
  float own = 0, victimValue = 0, sleeperValue = 0, lastValue = 0;
  std::vector<float> spawned(300, 0);  // more than a block of tween slots
  int completions = 0;
  bool struck = false, spawn = false;
  // Declared first because the setters capture these handles by reference. They are assigned
  // before any setter runs, since tweens start at the next update.
  Tween self, victim, sleeper;
  self = Tweens::To([&] { return own; },
                    [&](float v) {
                      own = v;
                      // Completing sends the end value 10 through this same setter, which asks for
                      // the kill again. That nested request must not complete the tween a second
                      // time.
                      if (v > 2.5f) self.Kill(true);  // from inside its own update
                    },
                    10, 1)
             .SetEase(Ease::Linear)
             .OnComplete([&] { ++completions; });
  // Serves as a clock: the getter gives a constant 0, so `v` is 1, 2, 3 over the first updates and
  // passes 2.5 in the third.
  Tweens::To([] { return 0.0f; },
             [&](float v) {
               if (v > 2.5f && !struck) {
                 struck = true;
                 victim.Kill();
                 sleeper.Pause();
               }
               if (spawn) {
                 spawn = false;
                 for (float& s : spawned) FloatTo(s, 1, 1).SetEase(Ease::Linear);
               }
             },
             10, 1)
      .SetEase(Ease::Linear);
  // Made after the tween that strikes them, so the update reaches them later. Their order of
  // creation is what the test relies on.
  victim = FloatTo(victimValue, 10, 1).SetEase(Ease::Linear);
  sleeper = FloatTo(sleeperValue, 10, 1).SetEase(Ease::Linear);
  FloatTo(lastValue, 10, 1).SetEase(Ease::Linear);

  Run(3, 0.1f);  // the third update kills and pauses the tweens behind the one that does it
  EXPECT_EQ(own, 10);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(self.IsActive());
  // Two steps of 1 each; the third never happened because the kill came earlier in that update.
  EXPECT_NEAR(victimValue, 2, 1e-4f);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_NEAR(sleeperValue, 2, 1e-4f);
  EXPECT_TRUE(sleeper.IsActive());
  EXPECT_FALSE(sleeper.IsPlaying());
  EXPECT_NEAR(lastValue, 3, 1e-4f);

  spawn = true;
  world.Tick(0.1f);
  // The new tweens were made inside this update and must not take a step in it.
  EXPECT_EQ(spawned.front(), 0);
  EXPECT_EQ(spawned.back(), 0);
  EXPECT_NEAR(lastValue, 4, 1e-4f) << "the tweens behind the one that made new ones still run";
  sleeper.Play();
  world.Tick(0.1f);
  EXPECT_NEAR(spawned.front(), 0.1f, 1e-4f);
  EXPECT_NEAR(spawned.back(), 0.1f, 1e-4f);
  // Continues from 2 with one step and does not catch up on the time spent paused.
  EXPECT_NEAR(sleeperValue, 3, 1e-4f);
  EXPECT_NEAR(victimValue, 2, 1e-4f);
  EXPECT_NEAR(lastValue, 5, 1e-4f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AStaleHandleDoesNotReachTheTweenThatReusesItsSlot) {
  float a = 0, b = 0;
  Tween old = FloatTo(a, 1, 0.1f);
  // Longer than the tween's 0.1 s, so it ends and its slot becomes free for the next one.
  world.Tick(0.2f);
  ASSERT_FALSE(old.IsActive());
  Tween reused = FloatTo(b, 10, 1).SetEase(Ease::Linear);
  old.Pause();
  old.Kill();
  // If this reached the new tween, it would never end, and the last check would fail.
  old.SetLoops(-1);
  Run(2, 0.25f);
  // Halfway after 0.5 s, which also shows that neither the Pause nor the Kill through the old
  // handle got through.
  EXPECT_NEAR(b, 5, 1e-4f);
  Run(2, 0.25f);
  EXPECT_FALSE(reused.IsActive());
}

TEST(TweenWorlds, HandlesOfAWorldThatIsGoneReadAsInactive) {
  // Declared outside the block so that the handle outlives its world.
  Tween t;
  {
    World world;
    float v = 0;
    t = Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1, 1).SetLoops(-1);
    world.Tick(0.1f);
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  // Calls through such a handle have to do nothing, as the world that held the tween is gone.
  t.Kill();
  t.Pause();
}

// ---- punch and shake --------------------------------------------------------------------

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsExactlyThere) {
  // Covers no backswing, a half one and a full one.
  for (float elasticity : {0.0f, 0.5f, 1.0f}) {
    Transform& t = world.CreateObject("text").transform();
    const Vec3 start{2, 1, 3};
    t.SetLocalScale(start);
    int completions = 0;
    Tweens::PunchScale(t, {0.5f, 0.5f, 0.5f}, 1, 4, elasticity).OnComplete([&] { ++completions; });
    float most = 0, least = 0, earlyMost = 0, lateMost = 0;
    int forwardSwings = 0;
    float previous = 0;
    // Steps of 1 ms follow the shape of the 1 s punch closely. The frame limit leaves a little
    // slack and ends the loop if completion never comes.
    for (int frame = 1; frame <= 1100 && completions == 0; ++frame) {
      world.Tick(0.001f);
      float offset = t.localScale().y - start.y;
      // All axes get the same punch, so their offsets must match although the starting scales
      // differ.
      EXPECT_NEAR(t.localScale().x - start.x, offset, 1e-5f);
      // Counts the moments the offset rises above the start. Zero counts as "not above", so the
      // first swing is included, and so are those at elasticity 0, which do not go below it.
      if (previous <= 0 && offset > 0) ++forwardSwings;
      previous = offset;
      most = std::max(most, offset);
      least = std::min(least, offset);
      if (frame <= 200) earlyMost = std::max(earlyMost, std::fabs(offset));
      if (frame >= 800) lateMost = std::max(lateMost, std::fabs(offset));
    }
    EXPECT_EQ(completions, 1) << elasticity;
    EXPECT_EQ(t.localScale(), start) << elasticity;
    EXPECT_EQ(forwardSwings, 4) << elasticity;
    EXPECT_GT(most, 0.25f);
    EXPECT_LE(most, 0.5f);
    // Elasticity limits the backswing: at 0.5 with a peak of 0.4, the scale may drop 0.2 below the
    // start but no further.
    EXPECT_GE(least, -elasticity * most - 1e-5f) << elasticity;
    if (elasticity > 0) {
      // The limit alone would also pass with no backswing, so this asks for at least a fifth of
      // it.
      EXPECT_LT(least, -0.2f * elasticity * most) << elasticity;
    }
    // Compares the last 0.2 s with the first 0.2 s to show that the swings die down.
    EXPECT_LT(lateMost, earlyMost * 0.5f) << elasticity;
  }
}

TEST_F(TweenTest, ShakeTurnsAroundTheStartAndEndsExactlyThere) {
  // The shake draws on random numbers; a fixed seed gives the same peaks on each run of this test.
  Random::Seed(7);
  for (bool fadeOut : {true, false}) {
    Transform& t = world.CreateObject("prop").transform();
    t.SetLocalEulerAngles({10, 20, 0});
    // Read back from the transform, so the final comparison starts from the rotation as it is
    // actually stored.
    const Quat start = t.localRotation();
    // Linear ease makes progress follow time, so frames 125 and 375 of 500 mark the first and last
    // quarters.
    Tween shake = Tweens::ShakeRotation(t, 0.5f, 90, 10, 90, fadeOut).SetEase(Ease::Linear);
    float most = 0, firstQuarter = 0, lastQuarter = 0;
    for (int frame = 1; frame <= 600 && shake.IsActive(); ++frame) {
      world.Tick(0.001f);
      float angle = AngleBetween(start, t.localRotation());
      // The strength bounds the whole angle away from the start, not each axis on its own.
      EXPECT_LE(angle, 90.01f);
      most = std::max(most, angle);
      if (frame <= 125) firstQuarter = std::max(firstQuarter, angle);
      if (frame > 375) lastQuarter = std::max(lastQuarter, angle);
    }
    EXPECT_FALSE(shake.IsActive());
    // The transform normalises what it is given, hence not bit for bit.
    EXPECT_LT(glm::length(t.localRotation() - start), 1e-6f) << fadeOut;
    EXPECT_GT(most, 45.0f) << fadeOut;
    if (fadeOut) {
      EXPECT_LT(lastQuarter, firstQuarter * 0.5f);
    } else {
      // Without the fade the shake keeps its force up to the end and then returns to the start.
      EXPECT_GT(lastQuarter, 45.0f);
    }
  }
}

TEST_F(TweenTest, LookAtTurnsToFaceThePoint) {
  Transform& weapon = world.CreateObject("weapon").transform();
  weapon.SetPosition({1, 0, 0});
  Tween look = Tweens::LookAt(weapon, {1, 0, -5}, 0.05f).SetUpdate(true);
  // With scaled time stopped, the turn can finish only because SetUpdate(true) put it on unscaled
  // time.
  world.time().timeScale = 0;
  Run(2, 0.03f);
  EXPECT_FALSE(look.IsActive());
  // The point lies straight along -Z from the weapon's position. An aim that ignored that position
  // would point off to the side.
  EXPECT_NEAR(glm::distance(weapon.forward(), Vec3(0, 0, -1)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(weapon.up(), Vec3(0, 1, 0)), 0, 1e-4f);
}

// ---- targets that go away -------------------------------------------------------------

class Gauge : public Component {
  QD_COMPONENT(Gauge)

 public:
  // Written through a raw pointer in the test below, so a late write would land in a destroyed
  // component.
  float level = 0;
};

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedIsKilledWithoutTouchingIt) {
  GameObject& enemy = world.CreateObject("enemy");
  Gauge* gauge = &enemy.AddComponent<Gauge>();
  int completions = 0, calls = 0;
  // No SetTarget here: a tween made from a transform is tied to that transform's object by itself.
  Tween spin = Tweens::LocalRotate(enemy.transform(), {0, 90, 0}, 1).SetLoops(-1, LoopType::Yoyo);
  Tween punch = Tweens::PunchScale(enemy.transform(), vec3::one, 1).OnComplete([&] { ++completions; });
  // A raw pointer into the object: only the explicit target keeps the setter from it.
  Tween fill = Tweens::To([gauge] { return gauge->level; }, [gauge](float v) { gauge->level = v; }, 1, 1)
                   .SetTarget(enemy)
                   .OnComplete([&] { ++completions; });
  // The callback is due at 0.5 s, but the object is gone after 0.2 s, so it must never run.
  Sequence seq = Tweens::Sequence()
                     .AppendInterval(0.5f)
                     .AppendCallback([gauge, &calls] {
                       gauge->level = -1;
                       ++calls;
                     })
                     .SetTarget(Ref<GameObject>(enemy));
  Tween frozen = Tweens::Rotate(enemy.transform(), {0, 45, 0}, 1).OnComplete([&] { ++completions; });
  world.Tick(0.1f);
  // A paused tween takes no steps, so its lost target has to be noticed apart from stepping.
  frozen.Pause();
  world.Destroy(enemy);
  world.Tick(0.1f);  // destroyed at the end of this frame
  EXPECT_FALSE(spin.IsActive());
  EXPECT_FALSE(fill.IsActive());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(frozen.IsActive()) << "paused, yet gone with its target";
  // Two more seconds outlast each of the durations above, so a late write or completion would show
  // up.
  Run(20, 0.1f);
  EXPECT_FALSE(punch.IsActive());
  // Losing the target counts as a plain kill, so no OnComplete runs.
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace qd
