// Misuse of an engine call is told where it happened: the check logs file and line, stops
// a test (or a debug build) there, and in a release build the call takes its safe way out.
#include "engine/core/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// Release behaviour for the span of one test: failed checks go on.
class GoOnInThisScope {
 public:
  GoOnInThisScope() : before_(GetCheckFailure()) { SetCheckFailure(CheckFailure::GoOn); }
  ~GoOnInThisScope() { SetCheckFailure(before_); }
  GoOnInThisScope(const GoOnInThisScope&) = delete;
  GoOnInThisScope& operator=(const GoOnInThisScope&) = delete;

 private:
  CheckFailure before_;
};

bool FailOnce(int value) { return QD_CHECK(value > 0, "value must be above 0, not " + std::to_string(value)); }

TEST(Check, FailureLogsFileAndLineAndGoesOnInRelease) {
  GoOnInThisScope release;
  LogCapture log;
  EXPECT_TRUE(FailOnce(3));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(FailOnce(-2));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  const std::string& line = log.Lines()[0].text;
  EXPECT_NE(line.find("check_test.cpp:29: check failed: value must be above 0, not -2 (value > 0)"), std::string::npos)
      << line;
}

TEST(Check, FailureTrapsInTestsUnlessCaptured) {
  ASSERT_EQ(GetCheckFailure(), CheckFailure::Trap);  // set by the tests' main
  EXPECT_DEATH((void)FailOnce(0), "check_test.cpp:29: check failed: value must be above 0, not 0");
  CheckCapture capture;
  EXPECT_FALSE(FailOnce(0));
  EXPECT_EQ(capture.failures(), 1);
  EXPECT_NE(capture.lastPlace().find("check_test.cpp:29"), std::string_view::npos) << capture.lastPlace();
}

// Each misuse is caught by one check at the call, and the world is as it was before.
TEST(Check, MisuseAtTheEdgesIsCaughtAndLeavesTheWorldAsItWas) {
  struct Case {
    const char* what;
    const char* place;  // the file whose check catches it
    std::function<void(World&, GameObject& a, GameObject& b, GameObject& c)> misuse;
  };
  const Case cases[] = {
      {"parent under its own child", "engine/core/transform.cpp",
       [](World&, GameObject& a, GameObject&, GameObject& c) { a.transform().SetParent(&c.transform()); }},
      {"parent of itself", "engine/core/transform.cpp",
       [](World&, GameObject& a, GameObject&, GameObject&) { a.transform().SetParent(&a.transform()); }},
      {"parent under its grandchild, local placement kept", "engine/core/transform.cpp",
       [](World&, GameObject& a, GameObject&, GameObject& c) { a.transform().SetParent(&c.transform(), false); }},
      {"transform destroyed on its own", "engine/core/world.cpp",
       [](World& w, GameObject&, GameObject& b, GameObject&) { w.Destroy(b.transform()); }},
  };
  for (const Case& c : cases) {
    World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& child = world.CreateObject("c");
    b.transform().SetParent(&a.transform());
    child.transform().SetParent(&b.transform());
    a.transform().SetPosition({1, 2, 3});
    CheckCapture capture;
    c.misuse(world, a, b, child);
    world.Tick(0.02f);
    EXPECT_EQ(capture.failures(), 1) << c.what;
    EXPECT_NE(capture.lastPlace().find(c.place), std::string_view::npos) << c.what << ": " << capture.lastPlace();
    EXPECT_EQ(a.transform().parent(), nullptr) << c.what;
    EXPECT_EQ(b.transform().parent(), &a.transform()) << c.what;
    EXPECT_EQ(child.transform().parent(), &b.transform()) << c.what;
    EXPECT_EQ(a.transform().position(), Vec3(1, 2, 3)) << c.what;
    EXPECT_TRUE(Ref<Transform>(b.transform())) << c.what;
  }
}

// Where no safe value exists the program stops, in every build, naming the place.
TEST(Check, ReachingThroughAnEmptyRefOrAMissingChildStops) {
  GoOnInThisScope release;
  World world;
  GameObject& a = world.CreateObject("a");
  Ref<GameObject> never;
  Ref<GameObject> gone(world.CreateObject("gone"));
  world.Destroy(*gone);
  world.Tick(0.02f);
  ASSERT_FALSE(gone);
  EXPECT_DEATH((void)never->name, "engine/core/object.h:[0-9]+: check failed: reached through an empty Ref");
  EXPECT_DEATH((void)(*gone).name, "engine/core/object.h:[0-9]+: check failed: reached through an empty Ref");
  EXPECT_DEATH((void)a.transform().GetChild(0), "engine/core/transform.cpp:[0-9]+: check failed: GetChild");
  EXPECT_DEATH((void)a.transform().GetChild(-1), "engine/core/transform.cpp:[0-9]+: check failed: GetChild");
}

}  // namespace
}  // namespace qd
