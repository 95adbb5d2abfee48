// A frame in steady play never allocates: routines waiting and resuming, events raised, and
// the first things of play that were made ready before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/prefs.h"
#include "engine/core/scratch.h"
#include "engine/core/world.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

// Counts handler calls, not raises: one raise heard by 20 listeners adds 20.
int g_raised = 0;

class Ticker : public Component {
  QD_COMPONENT(Ticker)

 public:
  // Shared by all Tickers, so each one's Update reaches every enabled Ticker: 50 of them make 50 *
  // 50 = 2500 calls a frame.
  static inline GameEvent<int> OnTick;
  void OnEnable() override { OnTick.Add<&Ticker::Heard>(this); }
  void OnDisable() override { OnTick.Remove<&Ticker::Heard>(this); }
  void Heard(int) { ++g_raised; }
  void Update() override { OnTick.Raise(1); }
  Routine Loop() {
    // Never returns; it keeps alternating between the two kinds of wait for as long as it is
    // resumed.
    for (;;) {
      co_await NextFrame();
      co_await WaitForSeconds(0.05f);
    }
  }
};

TEST(SteadyFrame, AllocatesNothing) {
  World world;
  for (int i = 0; i < 50; ++i) {
    Ticker& t = world.CreateObject().AddComponent<Ticker>();
    t.StartCoroutine(t.Loop());
  }
  // Half a second of play, about ten times the 0.05 s wait, so first-time allocations fall before
  // the count is taken.
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);  // warm up
  long before = test::AllocationCount();
  for (int i = 0; i < 300; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // A low bound of 15000, to show that events really were raised while nothing was allocated.
  EXPECT_GT(g_raised, 300 * 50);
}

TEST(SteadyFrame, ShowingAndHidingListenersAllocatesNothing) {
  // Sections are shown and hidden in play: their listeners subscribe and unsubscribe.
  World world;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 20; ++i) objects.push_back(&world.CreateObject());
  for (GameObject* o : objects) o->AddComponent<Ticker>();
  auto showAndHide = [&] {
    for (GameObject* o : objects) o->SetActive(false);
    world.Tick(1.0f / 60);
    for (GameObject* o : objects) o->SetActive(true);
    world.Tick(1.0f / 60);
  };
  showAndHide();  // warm up
  const int heardBefore = g_raised;
  const long before = test::AllocationCount();
  for (int i = 0; i < 50; ++i) showAndHide();
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // Each round has one Tick with the listeners shown: 20 raises heard by 20 listeners, over 50
  // rounds, makes 20000.
  EXPECT_EQ(g_raised - heardBefore, 50 * 20 * 20) << "every shown listener hears every raise once";
  // The 20 shown listeners and the event's initial empty handler. Tickers left over from another
  // test's world would raise this number.
  EXPECT_EQ(Ticker::OnTick.HandlerCount(), 21u);
}

}  // namespace
}  // namespace qd

namespace qd {
namespace {

class Starter : public Component {
  QD_COMPONENT(Starter)

 public:
  // Lasts about three frames at 60 per second while Update starts another every frame, so several
  // overlap and frames are freed and needed again all the time.
  Routine Short() { co_await WaitForSeconds(0.05f); }
  void Update() override { StartCoroutine(Short()); }
};

TEST(SteadyFrame, StartingShortRoutinesReusesTheirFrames) {
#if defined(__SANITIZE_ADDRESS__)
  // Returns from the test, so the count below is not reached in such a build.
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  World world;
  world.CreateObject().AddComponent<Starter>();
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);  // warm up: a few frames in flight
  long before = test::AllocationCount();
  for (int i = 0; i < 300; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(test::AllocationCount() - before, 0);
}

TEST(SteadyFrame, FirstThingsOfPlayMadeReadyBeforehandAllocateNothing) {
  // A fresh game reads its saved keys while loading and writes them for the first time in
  // play (the first level solved, the aim learnt): those writes find entries ready.
  PreferenceStore store{std::filesystem::path()};
  EXPECT_EQ(store.GetInt("TotalScore_PPK", 0), 0);
  // And a walk's list of a kind first used in play, made ready while loading.
  Scratch<const World*>::Warm();
  long before = test::AllocationCount();
  store.SetInt("TotalScore_PPK", 380);
  store.SetInt("CurrentLevelNumber_PPK_with_a_long_name", 1);
  store.SetInt("AimHintDone_PPK", 1);
  {
    Scratch<const World*> list;
    list->push_back(nullptr);
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_EQ(store.GetInt("TotalScore_PPK", 0), 380);
  EXPECT_EQ(store.GetInt("CurrentLevelNumber_PPK_with_a_long_name", 0), 1);
  EXPECT_TRUE(store.HasKey("AimHintDone_PPK"));
  EXPECT_FALSE(store.HasKey("Unwritten_PPK"));
}

}  // namespace
}  // namespace qd
