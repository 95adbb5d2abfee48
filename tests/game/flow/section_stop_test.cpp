// The stop trigger: only the player's collider stops, and only where enemies are left.
#include "game/flow/SectionStop.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/flow/flow_scene.h"

namespace qd {
namespace {

using flowtest::FlowScene;

// Moves a kinematic body through a section's stop trigger on a ticking world, then checks the
// entered event, the section's engaged flag and the current section. The counter listens from its
// constructor to its destructor, so the static event keeps no pointer to a dead counter. It can't
// be copied, since a copy would unsubscribe without ever having subscribed.
struct EnteredCounter {
  EnteredCounter() { SectionStop::OnEnteredSection.Add<&EnteredCounter::Entered>(this); }
  ~EnteredCounter() { SectionStop::OnEnteredSection.Remove<&EnteredCounter::Entered>(this); }
  EnteredCounter(const EnteredCounter&) = delete;
  EnteredCounter& operator=(const EnteredCounter&) = delete;
  void Entered() { ++count; }
  int count = 0;
};

TEST(SectionStop, StopsThePlayerWhereEnemiesAreLeft) {
  struct Case {
    const char* tag;
    int enemies;
    bool stops;
  };
  const Case cases[] = {{"Player", 2, true}, {"Player", 0, false}, {"Untagged", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tag << " with " << c.enemies << " enemies");
    FlowScene scene;
    GameObject& t = scene.SectionTemplate("S");
    GameObject& stop = scene.world.CreateObject("Stop", &t.transform());
    stop.transform().SetLocalPosition({0, 1, 3});
    stop.AddComponent<SectionStop>();
    BoxCollider& trigger = stop.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {8, 2, 0.5f};
    GameObject& boss = scene.SectionTemplate("Boss");
    scene.Manager({scene.Level(boss, {&t}, -15)});  // the section stands at z = 0
    GameObject& mover = scene.world.CreateObject("Mover");
    mover.tag = c.tag;
    mover.transform().SetPosition({0, 1, -2});
    Rigidbody& body = mover.AddComponent<Rigidbody>();
    body.isKinematic = true;
    mover.AddComponent<SphereCollider>().radius = 0.3f;
    scene.world.Tick(0.02f);
    SectionData* found = scene.Sections()[0]->GetComponent<SectionData>();
    ASSERT_NE(found, nullptr);
    SectionData& data = *found;
    data.NumOfEnemies = c.enemies;
    // Static, so it outlives each case's scene: without the reset, a section from an earlier case
    // could be found here.
    GameMgr::CurrentSectionData = nullptr;

    EnteredCounter entered;
    // The body goes from z = -2 to 6 in steps of 0.2. With its radius of 0.3 it overlaps the
    // trigger (z 2.75 to 3.25) from step 23 at 2.6 to step 27 at 3.4, and those five steps must
    // raise the event just once.
    for (int i = 1; i <= 40; ++i) {
      body.MovePosition({0, 1, -2 + 0.2f * static_cast<float>(i)});
      scene.world.Tick(0.02f);
    }
    EXPECT_EQ(entered.count, c.stops ? 1 : 0);
    EXPECT_EQ(data.SectionActive, c.stops);
    EXPECT_EQ(GameMgr::CurrentSectionData.Get(), c.stops ? &data : nullptr);
  }
}

}  // namespace
}  // namespace qd
