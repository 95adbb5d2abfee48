// Timed routines: waits in scaled time and frames, ending with their object.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// Every coroutine here counts in finished only when it runs to its end, so a routine cut short
// shows up as an unchanged count.
class Owner : public Component {
  QD_COMPONENT(Owner)

 public:
  std::vector<double> marks;  // game time at each step
  int finished = 0;

  // The list is taken by value because the coroutine's frame then holds its own copy. The callers
  // pass a braced list that is gone before the routine resumes, so a reference would dangle.
  Routine Waits(std::vector<float> waits) {
    for (float w : waits) {
      co_await WaitForSeconds(w);
      marks.push_back(world().time().time);
    }
    ++finished;
  }
  // Started before the first tick, n = 2 records frame counts 0 and 1.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      marks.push_back(static_cast<double>(world().time().frameCount));
    }
    ++finished;
  }
  Routine DeactivatesItself() {
    co_await NextFrame();
    gameObject().SetActive(false);
    co_await NextFrame();
    ++finished;  // never reached
  }
  // Has no co_await, so the whole body runs inside StartCoroutine.
  Routine Immediate() {
    marks.push_back(-1);
    co_return;
  }
};

constexpr float kFrame = 1.0f / 60.0f;

TEST(Routine, RunsAtOnceUpToItsFirstWait) {
  World world;
  Owner& o = world.CreateObject().AddComponent<Owner>();
  EXPECT_FALSE(o.StartCoroutine(o.Immediate()));  // already finished
  EXPECT_EQ(o.marks, std::vector<double>{-1});
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST(Routine, WaitsOfScaledSecondsFollowTheTimeScale) {
  for (float scale : {1.0f, 0.5f}) {
    World world;
    world.time().timeScale = scale;
    Owner& o = world.CreateObject().AddComponent<Owner>();
    o.StartCoroutine(o.Waits({0.2f, 2.5f, 1.5f, 0.5f}));
    int frames = 0;
    // The cap ends the loop if a wait never completes. The slower case needs about 4.7 * 120 = 564
    // frames, well under 2000.
    while (o.finished == 0 && frames < 2000) {
      world.Tick(kFrame);
      ++frames;
    }
    // Asserted, not expected, because the loop below indexes marks up to 3.
    ASSERT_EQ(o.marks.size(), 4u) << "scale " << scale;
    // Running sums of the waits: 0.2, then + 2.5 = 2.7, + 1.5 = 4.2, + 0.5 = 4.7.
    const double expected[] = {0.2, 2.7, 4.2, 4.7};
    for (size_t i = 0; i < 4; ++i) {
      // Each wait ends in the first frame by which the time has passed.
      EXPECT_GE(o.marks[i] + 1e-5, expected[i]) << i;
      // The bound stays one scaled frame for each sum, so lateness may not build up from wait to
      // wait. At scale 0.5 that frame is 1/120 s.
      EXPECT_LT(o.marks[i], expected[i] + static_cast<double>(kFrame * scale) + 1e-5) << i;
    }
    // Real frames needed grow as the scale falls.
    EXPECT_NEAR(frames, 4.7 / static_cast<double>(kFrame * scale), 2.0) << "scale " << scale;
  }
}

TEST(Routine, ZeroWaitAndFrameWaitResumeNextFrame) {
  World world;
  Owner& o = world.CreateObject().AddComponent<Owner>();
  o.StartCoroutine(o.Waits({0.0f}));
  o.StartCoroutine(o.Frames(2));
  // A wait of zero seconds still suspends; nothing is recorded until a tick.
  EXPECT_TRUE(o.marks.empty());
  world.Tick(kFrame);  // frame 0
  ASSERT_EQ(o.marks.size(), 2u);
  world.Tick(kFrame);  // frame 1
  // Routines resume in the order they were started, so the time mark comes first. In the first
  // tick the time has already advanced by kFrame while frameCount is still 0.
  EXPECT_EQ(o.marks, (std::vector<double>{static_cast<double>(kFrame), 0, 1}));
  EXPECT_EQ(o.finished, 2);
}

TEST(Routine, TimeScaleZeroHoldsSecondsButNotFrames) {
  World world;
  world.time().timeScale = 0;
  Owner& o = world.CreateObject().AddComponent<Owner>();
  o.StartCoroutine(o.Waits({0.1f}));
  o.StartCoroutine(o.Frames(1));
  // Thirty frames are half a second of real time, five times the 0.1 s wait.
  for (int i = 0; i < 30; ++i) world.Tick(kFrame);
  EXPECT_EQ(o.finished, 1);  // only the frame wait
}

TEST(Routine, EndsWhenTheObjectIsDeactivatedOrDestroyed) {
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c", &parent.transform());
  Owner& o = child.AddComponent<Owner>();
  o.StartCoroutine(o.Waits({0.5f}));
  o.StartCoroutine(o.Frames(100));
  EXPECT_EQ(world.routines().runningCount(), 2u);
  parent.SetActive(false);  // an ancestor is enough
  EXPECT_EQ(world.routines().runningCount(), 0u);
  parent.SetActive(true);
  // Sixty frames outlast the 0.5 s wait, so a routine that came back with the reactivated parent
  // would leave a mark.
  for (int i = 0; i < 60; ++i) world.Tick(kFrame);
  EXPECT_EQ(o.finished, 0);
  EXPECT_TRUE(o.marks.empty());

  // Disabling only the component does not stop its routines.
  o.StartCoroutine(o.Frames(1));
  o.SetEnabled(false);
  world.Tick(kFrame);
  EXPECT_EQ(o.finished, 1);

  o.StartCoroutine(o.Waits({10.0f}));
  world.Destroy(child);
  // One frame cannot finish a 10 s wait, so the count drops to zero only because the object is
  // destroyed.
  world.Tick(kFrame);
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST(Routine, ARoutineMayDeactivateItsOwnObject) {
  World world;
  GameObject& obj = world.CreateObject();
  Owner& o = obj.AddComponent<Owner>();
  o.StartCoroutine(o.DeactivatesItself());
  // A second routine on the same object must end too. Five ticks would be enough for its three
  // frames, so finished would be 1 if it lived on.
  o.StartCoroutine(o.Frames(3));
  for (int i = 0; i < 5; ++i) world.Tick(kFrame);
  EXPECT_FALSE(obj.activeInHierarchy());
  EXPECT_EQ(o.finished, 0);
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST(Routine, StartOnInactiveObjectIsRefusedWithAnError) {
  World world;
  GameObject& obj = world.CreateObject();
  Owner& o = obj.AddComponent<Owner>();
  obj.SetActive(false);
  // Must exist before the start is attempted, or the error would be logged uncaptured.
  LogCapture log;
  EXPECT_FALSE(o.StartCoroutine(o.Frames(1)));
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST(Routine, StopEndsOneRoutineOnly) {
  World world;
  Owner& o = world.CreateObject().AddComponent<Owner>();
  RoutineHandle a = o.StartCoroutine(o.Frames(2));
  RoutineHandle b = o.StartCoroutine(o.Frames(2));
  // Both routines come from the same method and owner, so only the handle tells them apart.
  o.StopCoroutine(a);
  EXPECT_FALSE(world.routines().IsRunning(a));
  EXPECT_TRUE(world.routines().IsRunning(b));
  world.Tick(kFrame);
  world.Tick(kFrame);
  EXPECT_EQ(o.finished, 1);
}

}  // namespace
}  // namespace qd
