// Building scenes from content: nested objects, every kind of setting, template instances
// with overrides, references by path, template references, and when components wake up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/transform.h"
#include "tests/engine/content/test_content.h"

namespace qd::test {
namespace {

// Fixture for loading scenes into a fresh World per test. The asset store and the content root are
// reached through static calls and outlive a test, so SetUp and TearDown reset them on both sides,
// while component registration runs once before the first test.
class SceneLoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestComponents(); }
  void SetUp() override {
    // Clearing comes before RegisterShapes, so nothing left by an earlier test remains and
    // whatever the registration stores is not wiped again.
    Assets::Clear();
    RegisterShapes();
    // The old root must be read before SetRoot replaces it, since TearDown puts this value back.
    previousRoot_ = Content::root();
    Content::SetRoot(SampleContentDir().string());
  }
  void TearDown() override {
    Content::SetRoot(previousRoot_);
    Assets::Clear();
  }

  // A scene object by its path from the scene's root ("Player/Weapon").
  GameObject& At(std::string_view path) {
    // "Player/Weapon/Muzzle" splits at index 6 into the root name "Player" and the rest
    // "Weapon/Muzzle". Without a slash, find gives npos and substr(0, npos) keeps the whole path
    // as the root name.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& o : world.objects()) {
      // The world's list also holds empty slots, templates and child objects. Without the template
      // check, a template could be returned in place of a scene object of the same name.
      if (o == nullptr || o->isTemplate() || o->parentObject() != nullptr || o->name != rootName) continue;
      if (slash == std::string_view::npos) return *o;
      Transform* t = o->transform().Find(path.substr(slash + 1));
      // A root that lacks the rest of the path does not end the search: a later root of the same
      // name may still have it.
      if (t != nullptr) return t->gameObject();
    }
    // FAIL cannot be used in a function that returns a value, so the failure is recorded and a
    // placeholder object gives the caller a valid reference.
    ADD_FAILURE() << "no scene object " << path;
    return world.CreateObject("missing");
  }

  void LoadNested() {
    LoadResult r = Content::LoadScene(world, "Nested");
    // ASSERT_TRUE returns from the enclosing function, which therefore has to return void. It ends
    // this helper, not the test that called it.
    ASSERT_TRUE(r.ok) << r.Summary();
  }

  World world;
  std::string previousRoot_;
};

// Gathers every Marker on one object, for objects that carry several. The tests index the result,
// so they depend on the order in which GetComponents fills it. The pointers are borrowed from the
// object.
std::vector<Marker*> MarkersOf(const GameObject& o) {
  std::vector<Marker*> out;
  o.GetComponents<Marker>(out);
  return out;
}

TEST_F(SceneLoadTest, ObjectsKeepTheirHierarchyPlacementAndFlags) {
  LoadNested();
  std::vector<std::string> roots;
  for (const auto& o : world.objects()) {
    if (o != nullptr && !o->isTemplate() && o->parentObject() == nullptr) roots.push_back(o->name);
  }
  // Comparing the whole list also catches an extra root, a child listed as a root, or a changed
  // order.
  EXPECT_EQ(roots, (std::vector<std::string>{"Player", "Settings", "Enemy A", "Enemy B", "Squad"}));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Nested");

  GameObject& player = At("Player");
  EXPECT_EQ(player.tag, "Player");
  EXPECT_EQ(player.layer, 9);
  EXPECT_EQ(player.transform().localPosition(), Vec3(0, 1, -2));
  EXPECT_NEAR(player.transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(player.transform().localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(At("Player/Weapon").transform().localPosition(), Vec3(0.5f, 0, 0));

  GameObject& muzzle = At("Player/Weapon/Muzzle");
  EXPECT_FALSE(muzzle.activeSelf());
  std::vector<Marker*> markers = MarkersOf(muzzle);
  // Fatal on purpose: the lines below index both markers.
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->id, 2);
  EXPECT_TRUE(markers[0]->enabled());
  EXPECT_EQ(markers[1]->id, 3);
  EXPECT_FALSE(markers[1]->enabled());
  // The muzzle has two markers, and the player's partner has to be the first of them, compared by
  // address.
  EXPECT_EQ(player.GetComponent<Marker>()->partner.Get(), markers[0]);
}

TEST_F(SceneLoadTest, EveryKindOfSettingIsFilled) {
  LoadNested();
  const Everything& e = *At("Settings").GetComponent<Everything>();
  EXPECT_TRUE(e.flag);
  EXPECT_EQ(e.count, -3);
  EXPECT_FLOAT_EQ(e.speed, 2.25f);
  EXPECT_EQ(e.label, "hello");
  EXPECT_EQ(e.size, Vec2(3, 4));
  EXPECT_EQ(e.offset, Vec3(1, 2, 3));
  // Compared by the angle between the turns, since a quaternion and its negation are the same
  // rotation and the components may differ by rounding.
  EXPECT_LT(AngleBetween(e.turn, EulerToQuat({0, 90, 0})), 1e-3f);
  EXPECT_EQ(e.tint, (Color{1, 0.5f, 0.25f, 1}));
  // Colour bytes are scaled by 1/255, so 128 becomes about 0.502 and 64 about 0.251.
  EXPECT_TRUE(NearlyEqual(e.hexTint, Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
  // Bits 0 and 9 give 1 + 512 = 513.
  EXPECT_EQ(e.mask.bits, (1u << 0) | (1u << 9));
  // 6 is bits 1 and 2, that is 2 + 4.
  EXPECT_EQ(e.bitsMask.bits, 6u);

  EXPECT_EQ(e.target.Get(), &At("Player/Weapon"));
  // This reference picks the second marker of the muzzle, so a lookup that stopped at the first
  // component of the type would fail here.
  EXPECT_EQ(e.marker.Get(), MarkersOf(At("Player/Weapon/Muzzle"))[1]);
  EXPECT_EQ(e.firstMarker.Get(), At("Player").GetComponent<Marker>());

  ASSERT_NE(e.shape, nullptr);
  EXPECT_EQ(e.shape->corners, 5);
  EXPECT_EQ(e.shape->color, (Color{1, 1, 0, 1}));
  ASSERT_NE(e.listedShape, nullptr);
  EXPECT_EQ(e.listedShape->corners, 4);
  // Pointers are compared, so an equal copy would not pass: the setting and the store must share
  // one Shape.
  EXPECT_EQ(e.shape, Assets::Get<Shape>("Star")) << "built assets are stored for later use";
  EXPECT_EQ(e.builtInShape, Assets::Get<Shape>("Circle"));

  EXPECT_EQ(e.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(e.stats.hp, 50);
  EXPECT_FLOAT_EQ(e.stats.speed, 1.0f) << "a record keeps the defaults of fields it does not give";
  ASSERT_EQ(e.stats.tints.size(), 2u);
  EXPECT_EQ(e.stats.tints[0], Color::Black());
  EXPECT_EQ(e.stats.tints[1], (Color{1, 1, 1, 0.5f}));
  ASSERT_EQ(e.waves.size(), 2u);
  EXPECT_EQ(e.waves[0].hp, 1);
  EXPECT_EQ(e.waves[1].hp, 10);
  EXPECT_FLOAT_EQ(e.waves[1].speed, 4.0f);
  ASSERT_EQ(e.targets.size(), 3u);
  EXPECT_EQ(e.targets[0].Get(), &At("Player"));
  // An empty entry keeps its place in the list, so the target after it stays at index 2.
  EXPECT_EQ(e.targets[1].Get(), nullptr);
  EXPECT_EQ(e.targets[2].Get(), &At("Enemy A/Body/Head"));

  const GameObject* prefab = e.prefab.Get();
  // FAIL leaves the test here, so the null pointer is not used below.
  if (prefab == nullptr) FAIL() << "no template reference";
  EXPECT_TRUE(prefab->isTemplate());
  EXPECT_EQ(prefab->name, "Enemy");
  const Transform* head = prefab->transform().Find("Body/Head");
  if (head == nullptr) FAIL() << "no Body/Head in the template";
  // The reference leads to the child inside the template itself, not to the head of an enemy
  // placed in the scene.
  EXPECT_EQ(e.prefabHead.Get(), &head->gameObject());
  EXPECT_EQ(e.untouched, 42);
}

TEST_F(SceneLoadTest, InstancesTakeOverridesAndPointIntoTheirOwnCopy) {
  LoadNested();
  GameObject& a = At("Enemy A");
  const Health& ha = *a.GetComponent<Health>();
  EXPECT_EQ(a.tag, "Enemy");
  EXPECT_EQ(a.transform().localPosition(), Vec3(0, 0, 10));
  EXPECT_EQ(ha.lives, 3);
  // The reference has to lead to this instance's own head. A pointer carried over from the
  // template, or shared with Enemy B, would fail.
  EXPECT_EQ(ha.weakSpot.Get(), At("Enemy A/Body/Head").GetComponent<Marker>());
  EXPECT_EQ(ha.owner.Get(), &a);
  EXPECT_EQ(At("Enemy A/Body").layer, 3);
  EXPECT_EQ(At("Enemy A/Body/Head").tag, "Target");
  EXPECT_EQ(At("Enemy A/Body/Head").GetComponent<Marker>()->id, 40);
  const Marker& hat = *At("Enemy A/Hat").GetComponent<Marker>();
  EXPECT_EQ(hat.id, 41);
  EXPECT_EQ(hat.partner.Get(), At("Enemy A/Body/Head").GetComponent<Marker>());

  GameObject& b = At("Enemy B");
  EXPECT_FALSE(b.activeSelf());
  EXPECT_EQ(b.GetComponent<Health>()->lives, 1);
  EXPECT_EQ(b.GetComponent<Health>()->weakSpot.Get(), At("Enemy B/Body/Head").GetComponent<Marker>());
  // Enemy A's head has id 40, while this one keeps the template's 4, so an override on one
  // instance does not leak into the other.
  EXPECT_EQ(At("Enemy B/Body/Head").GetComponent<Marker>()->id, 4);
  EXPECT_EQ(At("Enemy B/Body/Head").tag, "Untagged");

  // The template itself is untouched by the instances' overrides.
  const GameObject* tpl = At("Settings").GetComponent<Everything>()->prefab.Get();
  if (tpl == nullptr) FAIL() << "no template reference";
  EXPECT_EQ(tpl->GetComponent<Health>()->lives, 1);
  const Transform* head = tpl->transform().Find("Body/Head");
  if (head == nullptr) FAIL() << "no Body/Head in the template";
  EXPECT_EQ(head->gameObject().GetComponent<Marker>()->id, 4);
  EXPECT_EQ(head->gameObject().tag, "Untagged");

  // Instances inside a template, with the scene's override reaching two levels down.
  GameObject& squad = At("Squad");
  EXPECT_EQ(squad.GetComponent<Marker>()->id, 99);
  EXPECT_EQ(squad.GetComponent<Marker>()->partner.Get(), At("Squad/Left/Body/Head").GetComponent<Marker>());
  EXPECT_EQ(At("Squad/Left").GetComponent<Health>()->lives, 2);
  EXPECT_EQ(At("Squad/Left").transform().localPosition(), Vec3(-1, 0, 0));
  EXPECT_EQ(At("Squad/Right").GetComponent<Health>()->lives, 1);
  // Only the right head, two levels below its instance, becomes 77. The left one, built from the
  // same kind of enemy, stays at 4.
  EXPECT_EQ(At("Squad/Right/Body/Head").GetComponent<Marker>()->id, 77);
  EXPECT_EQ(At("Squad/Left/Body/Head").GetComponent<Marker>()->id, 4);
}

TEST_F(SceneLoadTest, TemplatesAreBuiltOnceAndKeptAcrossScenes) {
  LoadNested();
  // Held as a Ref because the second load destroys this object: the Ref then tests false, where a
  // plain pointer would dangle.
  Ref<GameObject> firstPlayer = At("Player");
  Ref<GameObject> enemyTemplate = At("Settings").GetComponent<Everything>()->prefab;
  LoadNested();
  EXPECT_FALSE(firstPlayer) << "the old scene's objects are destroyed";
  ASSERT_TRUE(enemyTemplate);
  EXPECT_EQ(At("Settings").GetComponent<Everything>()->prefab, enemyTemplate);
  // Counting finds a second copy of the template, which comparing the references alone could miss.
  int enemyTemplates = 0;
  for (const auto& o : world.objects()) {
    if (o != nullptr && o->isTemplate() && o->name == "Enemy") ++enemyTemplates;
  }
  EXPECT_EQ(enemyTemplates, 1);
  LoadResult r;
  // Asking for a template the world already has returns the same object and still reports success.
  EXPECT_EQ(Content::LoadTemplate(world, "Enemy", r), enemyTemplate.Get());
  EXPECT_TRUE(r.ok);
}

TEST_F(SceneLoadTest, TemplatesMayReferToEachOther) {
  TempContent content;
  // A and B name each other, so neither can be complete before the other exists. Building each
  // reference in full before finishing its owner would never end.
  content.Write("templates/A.json", R"({"components": {"Health": {"owner": {"template": "B"}}}})");
  content.Write("templates/B.json", R"({"components": {"Health": {"owner": {"template": "A"}}}})");
  content.Write("scenes/Main.json", R"({"objects": [{"instance": "A", "name": "a"}]})");
  LoadResult r = Content::LoadScene(world, "Main");
  ASSERT_TRUE(r.ok) << r.Summary();
  const GameObject* b = At("a").GetComponent<Health>()->owner.Get();
  if (b == nullptr) FAIL() << "no reference to B";
  EXPECT_TRUE(b->isTemplate());
  EXPECT_EQ(b->name, "B");
  // Followed from the instance "a", the chain is a, template B, template A. It ends at the
  // template A, not at the instance it began from.
  const GameObject* a = b->GetComponent<Health>()->owner.Get();
  if (a == nullptr) FAIL() << "no reference back to A";
  EXPECT_TRUE(a->isTemplate());
  EXPECT_EQ(a->name, "A");
}

TEST_F(SceneLoadTest, ComponentsWakeWithTheirSettingsOnceTheSceneIsWhole) {
  TempContent content;
  content.Write("templates/R.json", R"({"components": {"Recorder": {"label": "r"}}})");
  content.Write("scenes/Main.json", R"({"objects": [
    {"name": "A", "components": {"Recorder": {"label": "a"}},
     "children": [{"name": "B", "components": {"Recorder": {"label": "b"}}}]},
    {"instance": "R"},
    {"name": "Off", "active": false, "components": {"Recorder": {"label": "off"}}}
  ]})");
  // The log is static and shared by every Recorder, so entries from elsewhere have to go before
  // the load.
  Recorder::log.clear();
  LoadResult r = Content::LoadScene(world, "Main");
  ASSERT_TRUE(r.ok) << r.Summary();
  // A parent wakes before its child, and objects follow the order of the scene. The inactive "off"
  // stays silent, and "r" appears once, for the instance and not for its template.
  EXPECT_EQ(Recorder::log, (std::vector<std::string>{"awake a", "awake b", "awake r"}));
  Recorder::log.clear();
  // Start runs in the first tick, not during the load, and in the same order as waking.
  world.Tick(0.01f);
  EXPECT_EQ(Recorder::log, (std::vector<std::string>{"start a", "start b", "start r"}));
  Recorder::log.clear();
}

}  // namespace
}  // namespace qd::test
