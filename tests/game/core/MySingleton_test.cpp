#include "game/core/MySingleton.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

class Manager : public MySingleton<Manager> {
  QD_COMPONENT(Manager)
};

TEST(MySingleton, CachesAndLooksUpAgainAfterDestruction) {
  World world;
  GameObject& a = world.CreateObject("mgr");
  Manager& m = a.AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), &m);
  // A second manager does not replace the cached one.
  GameObject& b = world.CreateObject("mgr2");
  Manager& m2 = b.AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), &m);

  world.Destroy(a);
  world.Tick(0.01f);
  EXPECT_EQ(Manager::Instance(), &m2);

  world.Destroy(b);
  world.Tick(0.01f);
  LogCapture log;
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_EQ(log.Count("An instance of Manager is needed in the scene, but there is none."), 1);
}

TEST(MySingleton, IgnoresInactiveInstancesAndSurvivesWorldChange) {
  {
    World first;
    GameObject& o = first.CreateObject("mgr");
    o.AddComponent<Manager>();
    ASSERT_NE(Manager::Instance(), nullptr);
  }
  // The cache still points into the old world, which is gone: it reads as empty.
  World second;
  GameObject& o = second.CreateObject("mgr");
  Manager& m = o.AddComponent<Manager>();
  o.SetActive(false);
  {
    LogCapture log;
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("An instance of Manager"));
  }
  o.SetActive(true);
  EXPECT_EQ(Manager::Instance(), &m);
}

}  // namespace
}  // namespace qd
