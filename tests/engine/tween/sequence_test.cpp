// Sequences: where callbacks, intervals and tweens land in time, loops, and callbacks
// that end their own sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace qd {
namespace {

// GoogleTest builds a new fixture for each test, so every sequence starts in a fresh World. Time
// moves only through Tick.
class SequenceTest : public ::testing::Test {
 protected:
  void Run(int frames, float deltaSec) {
    for (int i = 0; i < frames; ++i) world.Tick(deltaSec);
  }
  // Runs `callback`-recording frames until the sequence ends (at most `limit` frames).
  void RunWhileActive(const Sequence& s, float deltaSec, int limit = 1000) {
    // The limit turns a sequence that never ends into failed checks instead of a hanging test.
    for (int i = 0; i < limit && s.IsActive(); ++i) world.Tick(deltaSec);
  }
  // The lambdas hold `value` by reference, so the float has to outlive the tween. Linear ease
  // keeps the expected values simple fractions of the duration.
  Tween LinearTo(float& value, float end, float durationSec) {
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, durationSec)
        .SetEase(Ease::Linear);
  }
  // Scaled seconds of the frame being played.
  [[nodiscard]] double Now() const { return world.time().time; }

  World world;
};

TEST_F(SequenceTest, IntervalsPlaceTheCallbacksAtTheirSums) {
  std::vector<double> at;
  double completedAt = -1;
  Sequence shot = Tweens::Sequence()
                      .AppendCallback([&] { at.push_back(Now()); })
                      .AppendInterval(0.15f)
                      .AppendCallback([&] { at.push_back(Now()); })
                      .AppendInterval(0.1f)
                      .AppendCallback([&] { at.push_back(Now()); })
                      .AppendInterval(0.35f)
                      .AppendCallback([&] { at.push_back(Now()); })
                      .OnComplete([&] { completedAt = Now(); });
  EXPECT_NEAR(shot.duration(), 0.6f, 1e-6f);
  RunWhileActive(shot, 0.05f);
  ASSERT_EQ(at.size(), 4u);
  // The later times are running sums: 0.15, then 0.15 + 0.1 = 0.25, then 0.25 + 0.35 = 0.6.
  const double expected[] = {0.05, 0.15, 0.25, 0.6};  // the first update plays 0..0.05
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(at[i], expected[i], 1e-4) << i;
  // Completion falls in the same update as the last callback, not one frame later.
  EXPECT_NEAR(completedAt, 0.6, 1e-4);
}

TEST_F(SequenceTest, CallbacksWithNoIntervalBetweenThemRunInTheSameUpdateInOrder) {
  std::vector<std::pair<std::string, uint64_t>> calls;
  // Notes the frame number with each name, so the test can tell "same update" from merely "in
  // order".
  auto record = [&](const char* name) { return [&calls, name, this] { calls.emplace_back(name, world.time().frameCount); }; };
  Tweens::Sequence()
      .AppendCallback(record("a"))
      .AppendCallback(record("b"))
      .AppendInterval(0.2f)
      .AppendCallback(record("c"))
      .AppendCallback(record("d"));
  Run(10, 0.05f);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].first + calls[1].first + calls[2].first + calls[3].first, "abcd");
  EXPECT_EQ(calls[0].second, calls[1].second);
  EXPECT_EQ(calls[2].second, calls[3].second);
  // The first update ends at 0.05 s and the fourth at 0.2 s, so "c" comes three frames after "a".
  EXPECT_EQ(calls[2].second, calls[0].second + 3);  // 0.2 s after the first update at 0.05 s
}

TEST_F(SequenceTest, ASequenceOfCallbacksOnlyCompletesInItsFirstUpdate) {
  int calls = 0;
  bool done = false;
  Sequence s = Tweens::Sequence()
                   .AppendCallback([&] { ++calls; })
                   .AppendCallback([&] { ++calls; })
                   .OnComplete([&] { done = true; });
  EXPECT_EQ(calls, 0);  // nothing runs before the tween update
  world.Tick(0.016f);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(done);
  // Even with zero length the sequence needs one update to run and end; building it runs nothing.
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensThatStartWhenReached) {
  float a = 0, b = 0, c = 0, d = 0;
  Sequence s = Tweens::Sequence()
                   .Append(LinearTo(a, 1, 0.4f))          // 0 .. 0.4
                   .Join(LinearTo(b, 1, 0.2f))            // 0 .. 0.2
                   .Append(LinearTo(c, 1, 0.2f))          // 0.4 .. 0.6
                   .Insert(0.1f, LinearTo(d, 1, 0.1f));  // 0.1 .. 0.2
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the tweens run inside the sequence only
  world.Tick(0.1f);
  // At 0.1 s `a` is a quarter through its 0.4 s and `b` halfway through its 0.2 s, while `d` has
  // only just been reached.
  EXPECT_NEAR(a, 0.25f, 1e-4f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  EXPECT_NEAR(d, 0, 1e-4f);
  world.Tick(0.1f);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  // Compared exactly: a tween that reaches its end sets the end value itself, not a rounded one
  // near it.
  EXPECT_EQ(b, 1);
  EXPECT_EQ(d, 1);
  world.Tick(0.1f);
  c = 0.5f;  // read when the sequence reaches its tween at 0.4
  world.Tick(0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_NEAR(c, 0.5f, 1e-4f);
  world.Tick(0.1f);
  // Halfway from 0.5 to 1. Had the start value been read when the tween was made, `c` would be 0.5
  // here.
  EXPECT_NEAR(c, 0.75f, 1e-4f);
  world.Tick(0.1f);
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRunTheCallbacksAgainAndCompleteOnce) {
  int calls = 0, completions = 0;
  float value = 0;
  Sequence s = Tweens::Sequence()
                   .AppendCallback([&] { ++calls; })
                   .Append(LinearTo(value, 10, 0.2f))
                   .SetLoops(3)
                   .OnComplete([&] { ++completions; });
  Run(3, 0.1f);  // 0.3 s: into the second loop
  EXPECT_EQ(calls, 2);
  // Each loop lasts 0.2 s, so 0.3 s is halfway through the second. Starting again from the reached
  // value would leave it at 10.
  EXPECT_NEAR(value, 5, 1e-3f);  // the tween restarts from its first start value
  RunWhileActive(s, 0.1f);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(value, 10);
  // Further frames after the end would show a completion that fires twice.
  Run(5, 0.1f);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceEndsItAtOnce) {
  std::string calls;
  Sequence s = Tweens::Sequence();
  // Added in a separate statement because the callback captures `s`, which must exist first.
  s.AppendCallback([&] {
     calls += "a";
     s.Kill();
   })
      .AppendCallback([&] { calls += "b"; })
      .OnComplete([&] { calls += "done"; });
  Run(3, 0.1f);
  // The kill takes effect within the update: "b" is due at the same moment yet does not run, and a
  // plain kill is no completion.
  EXPECT_EQ(calls, "a");
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ASequenceCannotBeChangedOnceItHasStarted) {
  int calls = 0;
  Sequence s = Tweens::Sequence().AppendInterval(1).AppendCallback([&] { ++calls; });
  world.Tick(0.1f);
  LogCapture log;
  CheckCapture capture;
  // Adds 100 rather than 1, so a wrongly accepted callback would stand out in the final count.
  s.AppendCallback([&] { calls += 100; });
  EXPECT_EQ(capture.failures(), 1);
  EXPECT_TRUE(log.Contains("once the sequence has started"));
  // The refused call must leave the sequence as it was, including its length.
  EXPECT_NEAR(s.duration(), 1, 1e-6f);
  // With the earlier tick this makes 1.3 s, well past the original callback at 1 s.
  Run(12, 0.1f);
  EXPECT_EQ(calls, 1);
}

// A member's loops are fixed when it is added: changing them later is caught at the call
// and ignored.
TEST_F(SequenceTest, LoopsOfAMemberSetLaterAreCaughtAndIgnored) {
  CheckCapture capture;
  float value = 0;
  Tween member = LinearTo(value, 1, 0.2f);
  Sequence s = Tweens::Sequence().Append(member);
  member.SetLoops(3, LoopType::Restart);
  EXPECT_EQ(capture.failures(), 1);
  RunWhileActive(s, 0.05f);
  EXPECT_FLOAT_EQ(value, 1);
  // The tolerance allows one extra 0.05 s frame from rounding. Three loops would end near 0.6 s.
  EXPECT_NEAR(Now(), 0.2, 0.051);  // played once, not three times
}

}  // namespace
}  // namespace qd
