// Lifecycle order, activation, copies of templates and deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// Points at the running fixture's list between SetUp and TearDown; while null, Record does
// nothing.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
  QD_COMPONENT(Recorder)

 public:
  std::string label = "r";
  Ref<GameObject> target;
  Ref<Recorder> other;
  static void DescribeFields(FieldList<Recorder>& f) {
    f.Add("label", &Recorder::label).Add("target", &Recorder::target).Add("other", &Recorder::other);
  }
  void Record(const char* what) {
    if (g_calls) g_calls->push_back(label + ":" + what);
  }
  void Awake() override { Record("awake"); }
  void OnEnable() override { Record("enable"); }
  void Start() override { Record("start"); }
  void FixedUpdate() override { Record("fixed"); }
  void Update() override { Record("update"); }
  void LateUpdate() override { Record("late"); }
  void OnDisable() override { Record("disable"); }
  void OnDestroy() override { Record("destroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  // Swapping empties the list, so an expectation sees only the calls made since the last Take.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FrameOrderForAnActiveObject) {
  World world;
  GameObject& o = world.CreateObject("a");
  o.AddComponent<Recorder>();
  // Adding to an active object wakes and enables it inside AddComponent; Start waits for the next
  // Tick.
  EXPECT_EQ(Take(), (Calls{"r:awake", "r:enable"}));
  world.Tick(0.02f);  // exactly one physics step
  EXPECT_EQ(Take(), (Calls{"r:start", "r:fixed", "r:update", "r:late"}));
  world.Tick(0.01f);  // no physics step owed yet
  EXPECT_EQ(Take(), (Calls{"r:update", "r:late"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c", &parent.transform());
  parent.SetActive(false);
  // The label is set after AddComponent yet shows in the awake entry, because an object under an
  // inactive parent has not woken. On an active one the entry would read r:awake.
  child.AddComponent<Recorder>().label = "c";
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child.activeInHierarchy());
  world.Tick(0.016f);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Calls{"c:awake", "c:enable"}));
  parent.SetActive(false);
  EXPECT_EQ(Take(), (Calls{"c:disable"}));
  parent.SetActive(true);
  world.Tick(0.016f);  // 0.032 s owed now: one physics step
  // Awake ran at the first activation and does not repeat, while enable does. Start comes only now
  // because no frame had run with the component enabled.
  EXPECT_EQ(Take(), (Calls{"c:enable", "c:start", "c:fixed", "c:update", "c:late"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotStart) {
  World world;
  GameObject& o = world.CreateObject("a");
  // Between BeginBuild and EndBuild waking is held back, so the component can be disabled first.
  // Outside a build AddComponent would already have recorded r:enable.
  world.BeginBuild();
  GameObject& built = world.CreateObject("b");
  Recorder& r = built.AddComponent<Recorder>();
  r.SetEnabled(false);
  world.EndBuild(built);
  EXPECT_EQ(Take(), (Calls{"r:awake"}));
  world.Tick(0.016f);
  EXPECT_TRUE(Take().empty());
  r.SetEnabled(true);
  world.Tick(0.016f);
  EXPECT_EQ(Take(), (Calls{"r:enable", "r:start", "r:fixed", "r:update", "r:late"}));
  (void)o;
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsGoEmpty) {
  World world;
  GameObject& o = world.CreateObject("a");
  GameObject& child = world.CreateObject("child", &o.transform());
  Recorder& r = child.AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  Ref<GameObject> objRef(o);
  world.Tick(0.016f);
  // Drops the entries up to the first frame's late. That frame's 0.016 s ran no physics step, so
  // r:fixed first appears in the next one, at 0.032 s.
  Take();
  // Destroying the parent takes the child along: its recorder still gets the whole frame, then
  // disable and destroy.
  world.Destroy(o);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  world.Tick(0.016f);
  EXPECT_EQ(Take(), (Calls{"r:fixed", "r:update", "r:late", "r:disable", "r:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
  World world;
  GameObject& o = world.CreateObject("a");
  Ref<GameObject> ref(o);
  world.Destroy(o, 0.5f);
  // Set after Destroy, so the delay has to be counted in game time as it passes. 59 frames give
  // 59/60 * 0.5 = 0.492 s and 61 give 0.508 s; the 60th lands on 0.5 s itself, where rounding
  // could decide, so it is not checked alone.
  world.time().timeScale = 0.5f;
  for (int i = 0; i < 59; ++i) world.Tick(1.0f / 60);
  EXPECT_TRUE(ref);  // 59 frames at half speed is under 0.5 s of game time
  for (int i = 0; i < 2; ++i) world.Tick(1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
  World world;
  GameObject& outside = world.CreateObject("outside");
  GameObject& tpl = world.CreateTemplate("Enemy");
  GameObject& head = world.CreateObject("Head");
  head.transform().SetParent(&tpl.transform(), false);
  head.tag = "Target";
  head.transform().SetLocalPosition({0, 2, 0});
  Recorder& rootRec = tpl.AddComponent<Recorder>();
  Recorder& headRec = head.AddComponent<Recorder>();
  Take();  // the head was made active before it was parented under the template
  rootRec.label = "root";
  // Two references stay inside the template's tree and one leads out of it. In the copy the first
  // two must point at the copy's own head, the last still at outside.
  rootRec.target = head;
  rootRec.other = headRec;
  headRec.label = "head";
  headRec.target = outside;
  EXPECT_FALSE(head.activeInHierarchy());

  GameObject& copy = world.Instantiate(tpl, {5, 0, 0}, kIdentityRotation);
  // Awake and enable for the whole tree before the call returns, start later.
  EXPECT_EQ(Take(), (Calls{"root:awake", "root:enable", "head:awake", "head:enable"}));
  auto* copyRec = copy.GetComponent<Recorder>();
  ASSERT_NE(copyRec, nullptr);
  Transform* copyHead = copy.transform().Find("Head");
  ASSERT_NE(copyHead, nullptr);
  EXPECT_EQ(copyRec->target.Get(), &copyHead->gameObject());
  EXPECT_EQ(copyRec->other.Get(), copyHead->gameObject().GetComponent<Recorder>());
  EXPECT_EQ(copyHead->gameObject().GetComponent<Recorder>()->target.Get(), &outside);
  EXPECT_EQ(copyHead->gameObject().tag, "Target");
  // Local (0, 2, 0) under a root at (5, 0, 0) without rotation gives (5, 2, 0).
  EXPECT_NEAR(copyHead->position().x, 5, 1e-5);
  EXPECT_NEAR(copyHead->position().y, 2, 1e-5);
  // The template itself never runs.
  world.Tick(0.016f);
  // Each phase covers the whole tree, root first, before the next begins. No fixed entry appears,
  // as 0.016 s is short of one step.
  EXPECT_EQ(Take(), (Calls{"root:start", "head:start", "root:update", "head:update", "root:late", "head:late"}));
}

TEST_F(LifecycleTest, SearchesFollowTreeOrderAndActivity) {
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& a = world.CreateObject("a", &root.transform());
  GameObject& a1 = world.CreateObject("a1", &a.transform());
  GameObject& b = world.CreateObject("b", &root.transform());
  a1.AddComponent<Recorder>().label = "a1";
  b.AddComponent<Recorder>().label = "b";
  // Hides a1 through its parent only. The plain search skips it and finds b, while passing true
  // reaches a1 first, since a's branch comes before b.
  a.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>()->label, "b");
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true)->label, "a1");
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
  // The search upward begins at the object itself, so a1's own transform is found before a's.
  EXPECT_EQ(a1.GetComponentInParent<Transform>(), &a1.transform());
  EXPECT_EQ(world.FindObjectOfType<Recorder>()->label, "b");
}

}  // namespace
}  // namespace qd
