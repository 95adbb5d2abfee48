// Laying out a level: numbering and placement of fixed and random courses, the starting
// activation, the theme draw and which configured level a level number plays.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_settings.h"
#include "game/effects/SetColor.h"
#include "tests/game/flow/flow_scene.h"

namespace qd {
namespace {

using flowtest::FlowScene;
using flowtest::NumberOf;

// Place and number are counted separately. With the start at 10, the sections stand at 25, 40 and
// 55 and the boss at 70, without a gap, while the numbers run 0, 1, 2 and then jump to 4. The
// start shows only numbers below 3, so the boss begins hidden.
TEST(Generation, FixedCourseStandsEvery15UnitsWithTheBossNumberedAfterAGap) {
  FlowScene scene;
  GameObject& s1 = scene.SectionWithEnemies("S1", 1);
  GameObject& s2 = scene.SectionWithEnemies("S2", 1);
  GameObject& s3 = scene.SectionWithEnemies("S3", 1);
  GameObject& boss = scene.SectionWithEnemies("Boss", 1);
  // A turned root: sections follow its local +Z.
  scene.root.transform().SetLocalEulerAngles({0, 90, 0});
  scene.Manager({scene.Level(boss, {&s1, &s2, &s3}, 10)});
  LogCapture log;
  scene.world.Tick(0.02f);

  const std::vector<GameObject*> placed = scene.Sections();
  ASSERT_EQ(placed.size(), 4u);
  const char* names[] = {"S1", "S2", "S3", "Boss"};
  const int numbers[] = {0, 1, 2, 4};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    // A placed copy's name is only required to begin with its template's name, so these tests
    // compare prefixes.
    EXPECT_EQ(placed[i]->name.rfind(names[i], 0), 0u);
    EXPECT_EQ(NumberOf(*placed[i]), numbers[i]);
    EXPECT_NEAR(placed[i]->transform().localPosition().z, 10 + 15.0f * static_cast<float>(i + 1), 1e-4f);
    EXPECT_NEAR(placed[i]->transform().localPosition().x, 0, 1e-4f);
    EXPECT_EQ(placed[i]->activeSelf(), i < 3);
  }
  // One enemy in each of the three sections plus the one in the boss section.
  EXPECT_EQ(log.Count("Level ENEMIES:4"), 1);
  EXPECT_EQ(log.Count("SECTION --> GENERATED"), 1);
}

// The boss's number is the count of sections before it plus one, and its place is 15 times the
// count of all sections. An opening and three draws give boss number 5 at 5 * 15 = 75; without the
// opening it is 4 at 60; an opening alone gives 2 at 30.
TEST(Generation, RandomCourseNumbersTheOpeningZeroAndDrawsFromThePool) {
  struct Case {
    bool opening;
    int drawn;
    std::vector<int> numbers;  // boss last
    float bossZ;
  };
  const Case cases[] = {
      {true, 3, {0, 1, 2, 3, 5}, 75},
      {false, 3, {0, 1, 2, 4}, 60},
      {true, 0, {0, 2}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "opening " << c.opening << ", drawn " << c.drawn);
    // A new scene for each case reseeds the random generator and empties the prefs, so no case
    // depends on the one before.
    FlowScene scene;
    GameObject& first = scene.SectionTemplate("First");
    GameObject& a = scene.SectionTemplate("A");
    GameObject& b = scene.SectionTemplate("B");
    GameObject& boss = scene.SectionTemplate("Boss");
    LevelData level = scene.Level(boss, {&a, &b});
    level.randomCreation = true;
    level.numOfSections = c.drawn;
    if (c.opening) level.sectionFirst = FlowScene::Entry(first);
    GameMgr& mgr = scene.Manager({level});
    scene.world.Tick(0.02f);

    const std::vector<GameObject*> placed = scene.Sections();
    ASSERT_EQ(placed.size(), c.numbers.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(NumberOf(*placed[i]), c.numbers[i]) << i;
      EXPECT_NEAR(placed[i]->transform().localPosition().z, 15.0f * static_cast<float>(i + 1), 1e-4f) << i;
      // The first place is left out when there is an opening, and the last one because it holds
      // the boss; what remains must come from the pool.
      const bool drawn = (c.opening ? i >= 1 : true) && i + 1 < placed.size();
      if (drawn) {
        EXPECT_TRUE(placed[i]->name.rfind('A', 0) == 0 || placed[i]->name.rfind('B', 0) == 0) << placed[i]->name;
      }
    }
    if (c.opening) {
      EXPECT_EQ(placed.front()->name.rfind("First", 0), 0u);
    }
    EXPECT_NEAR(placed.back()->transform().localPosition().z, c.bossZ, 1e-4f);
    // The configured pool keeps the shuffled order, and the level's copy has it too.
    ASSERT_EQ(mgr.CurrentLevelData.sectionEnviroments.size(), 2u);
    // The pool has two entries, so comparing the first settles the order of both.
    EXPECT_EQ(mgr.CurrentLevelData.sectionEnviroments[0].sectionPrefabs,
              mgr.levelsData[0].sectionEnviroments[0].sectionPrefabs);
  }
}

// The fixed seed makes the outcome repeatable. With even draws, about one seed in 2048 would fill
// all twelve places from a single template (2 / 2^12), so a change in how many random numbers are
// used before the draws could, rarely, upset this test.
TEST(Generation, DrawsCanRepeatATemplateAndLeaveAnotherOut) {
  FlowScene scene(11);
  GameObject& a = scene.SectionTemplate("A");
  GameObject& b = scene.SectionTemplate("B");
  GameObject& boss = scene.SectionTemplate("Boss");
  LevelData level = scene.Level(boss, {&a, &b});
  level.randomCreation = true;
  level.numOfSections = 12;
  scene.Manager({level});
  scene.world.Tick(0.02f);
  int as = 0;
  // The boss's name does not begin with A, so the sum covers the twelve drawn sections alone, and
  // a sum below 12 means that B was drawn too.
  for (GameObject* s : scene.Sections()) as += s->name.rfind('A', 0) == 0 ? 1 : 0;
  // Twelve independent draws from two templates: both appear, neither fills the course.
  EXPECT_GT(as, 0);
  EXPECT_LT(as, 12);
}

// With three themes the draw must reach the first two and leave the third out. A single theme is
// the exception: it is the last one as well, yet it has to be used.
TEST(Generation, ThemeDrawNeverUsesTheLastTheme) {
  const Color t1{1, 0, 0, 1}, t2{0, 1, 0, 1}, t3{0, 0, 1, 1};
  for (int themes : {3, 1}) {
    SCOPED_TRACE(themes);
    FlowScene scene;
    GameObject& boss = scene.SectionTemplate("Boss");
    std::vector<SectionColors> list = {SectionColors{t1, t1, t1}};
    if (themes == 3) list = {SectionColors{t1, t1, t1}, SectionColors{t2, t2, t2}, SectionColors{t3, t3, t3}};
    GameMgr& mgr = scene.Manager({scene.Level(boss, {})}, list);
    scene.world.Tick(0.02f);
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i) {
      const Color c = mgr.CurrentSectionColor.fogColor;
      // Any colour other than the first two counts as 3, so an unexpected colour fails the
      // comparison as the last theme would.
      drawn.insert(c == t1 ? 1 : c == t2 ? 2 : 3);
      // Each new level draws a theme again. The loop reads the colour before this call, so the
      // first reading is the start-up draw.
      mgr.PrepareNewLevel();
    }
    if (themes == 3) {
      EXPECT_EQ(drawn, (std::set<int>{1, 2}));
    } else {
      EXPECT_EQ(drawn, (std::set<int>{1}));
    }
  }
}

// A box with one material and a colour setter.
SetColor& ColouredBox(World& world, const std::string& name, Transform* parent) {
  GameObject& o = world.CreateObject(name, parent);
  o.AddComponent<MeshFilter>().mesh = RenderAssets::FindMesh("box");
  o.AddComponent<MeshRenderer>().materials = {RenderAssets::FindMaterial("Default")};
  return o.AddComponent<SetColor>();
}

// Reads what the renderer is given for its first material. This can lag behind the setter's
// Color1, which is why the theme test checks the two separately.
Color Slot0(const SetColor& setter) {
  MaterialPropertyBlock block;
  setter.GetComponent<Renderer>()->GetPropertyBlock(block, 0);
  return block.GetColor("_BaseColor");
}

TEST(Generation, WallsGroundAndBackgroundTakeTheDrawnTheme) {
  FlowScene scene;
  const Color fog{0.1f, 0.2f, 0.3f, 1}, wall{0.8f, 0.1f, 0.1f, 1}, ground{0.2f, 0.7f, 0.2f, 1};
  const Color other{0.5f, 0.5f, 0.5f, 1};
  GameObject& section = scene.SectionTemplate("S");
  // Built as a scene object, then kept as the template's tree.
  GameObject& env = scene.world.CreateObject("StaticEnv", &section.transform());
  env.tag = "StaticEnv";
  // The wall and the crate start with the same foreign colour, so only their place in the tree can
  // explain why one changes and the other does not.
  ColouredBox(scene.world, "Wall", &env.transform()).Color1 = other;
  SetColor& hidden = ColouredBox(scene.world, "HiddenWall", &env.transform());
  // Inactive before the course is laid, to show that the theme also reaches walls that are
  // switched off.
  hidden.gameObject().SetActive(false);
  ColouredBox(scene.world, "Crate", &section.transform()).Color1 = other;
  GameObject& boss = scene.SectionTemplate("Boss");
  LevelData level = scene.Level(boss, {&section});
  // The manager gets a copy of the level, but both copies name the same scene objects, so the
  // ground and background can still be read through this one later.
  level.groundSetColor = &ColouredBox(scene.world, "Ground", nullptr);
  level.backGroundSetColor = &ColouredBox(scene.world, "Background", nullptr);
  // Two themes: only the first can be drawn.
  scene.Manager({level}, {SectionColors{fog, wall, ground}, SectionColors{other, other, other}});
  scene.world.Tick(0.02f);

  GameObject& placed = *scene.Sections().front();
  auto setter = [&placed](const char* path) { return placed.transform().Find(path)->GetComponent<SetColor>(); };
  EXPECT_EQ(setter("StaticEnv/Wall")->Color1, wall);
  EXPECT_EQ(setter("StaticEnv/HiddenWall")->Color1, wall);
  EXPECT_EQ(setter("Crate")->Color1, other);  // not a wall
  // Color1 is set when the section is laid; the drawn colour is checked only after half a second,
  // to leave time for the fade.
  scene.Run(0.5f);
  EXPECT_EQ(Slot0(*setter("StaticEnv/Wall")), wall);
  EXPECT_EQ(Slot0(*level.groundSetColor), ground);
  // The background has no colour of its own in a theme: it takes the fog's.
  EXPECT_EQ(Slot0(*level.backGroundSetColor), fog);
  // The inactive wall shows its colour once it wakes.
  setter("StaticEnv/HiddenWall")->gameObject().SetActive(true);
  // No frame runs after the activation, so the wall must take its colour while it is being
  // switched on.
  EXPECT_EQ(Slot0(*setter("StaticEnv/HiddenWall")), wall);
}

TEST(Generation, LevelNumbersPastTheConfiguredLevelsPlayThemInTurn) {
  // Two levels told apart by where their course starts; the stored level 5 plays the
  // second, and the count goes on from 5.
  FlowScene scene;
  GameObject& boss = scene.SectionTemplate("Boss");
  // This has to come after the scene is made, since its constructor opens the in-memory prefs, and
  // before the first frame, when the manager reads the level.
  Prefs::SetInt("MaxPassedLevel", 5);
  GameMgr& mgr = scene.Manager({scene.Level(boss, {}, 100), scene.Level(boss, {}, 200)});
  scene.world.Tick(0.02f);
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 5);
  // The level number modulo the count of levels picks the entry: 5 % 2 = 1 is the second, at 200,
  // and the next level, 6 % 2 = 0, is the first again, at 100.
  EXPECT_FLOAT_EQ(mgr.CurrentLevelData.posZSectionStart, 200);
  mgr.PrepareNewLevel();
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 6);
  EXPECT_FLOAT_EQ(mgr.CurrentLevelData.posZSectionStart, 100);
  mgr.SaveData();
  // Saving during level 6 stores 7, the level to play next.
  EXPECT_EQ(Prefs::GetInt("MaxPassedLevel"), 7);
}

TEST(Generation, StartUpLevelComesFromTheStoreOrTheTestingLevel) {
  struct Case {
    bool stored;
    int storedLevel;
    int testingLevel;
    int expected;
  };
  // A testing level of 0 means none is set, so the store decides. In the last case the testing
  // level 2 wins over the stored 1, and the store keeps its 1.
  const Case cases[] = {{false, 0, 0, 0}, {true, 2, 0, 2}, {true, 1, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.storedLevel << " / " << c.testingLevel);
    FlowScene scene;
    GameObject& boss = scene.SectionTemplate("Boss");
    if (c.stored) Prefs::SetInt("MaxPassedLevel", c.storedLevel);
    // Each level starts its course at its own index, so the start position tells which one was
    // picked.
    GameMgr& mgr = scene.Manager({scene.Level(boss, {}, 0), scene.Level(boss, {}, 1), scene.Level(boss, {}, 2)});
    mgr.testingLevel = c.testingLevel;
    scene.world.Tick(0.02f);
    EXPECT_EQ(GameMgr::CurrentLevelNum(), c.expected);
    EXPECT_FLOAT_EQ(mgr.CurrentLevelData.posZSectionStart, static_cast<float>(c.expected));
    // A missing level number is written as 0 at start-up; a stored one is left alone.
    EXPECT_EQ(Prefs::GetInt("MaxPassedLevel", -1), c.stored ? c.storedLevel : 0);
  }
}

// The limit itself keeps the shadows: 1023 switches them off and 1024 does not. The erasing is
// tried only in the 1024 round, so the other round shows that the store otherwise survives
// start-up.
TEST(Generation, StartUpSwitchesShadowsOffBelow1024MegabytesAndMayEraseTheStore) {
  for (int megabytes : {1023, 1024}) {
    SCOPED_TRACE(megabytes);
    FlowScene scene;
    GameObject& boss = scene.SectionTemplate("Boss");
    Prefs::SetInt("GlobalScore", 300);
    Prefs::SetInt("MaxPassedLevel", 1);
    const float shadows = QualitySettings::shadowDistance;
    SystemInfo::SetGraphicsMemorySize(megabytes);
    GameMgr& mgr = scene.Manager({scene.Level(boss, {}), scene.Level(boss, {})});
    mgr.deletePlayerPrefs = megabytes == 1024;
    scene.world.Tick(0.02f);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, megabytes == 1023 ? 0 : shadows);
    EXPECT_EQ(GameMgr::CurrentLevelNum(), megabytes == 1024 ? 0 : 1);
    // The default of -1 tells an erased score from a stored 0.
    EXPECT_EQ(Prefs::GetInt("GlobalScore", -1), megabytes == 1024 ? -1 : 300);
    // Both settings are global and outlive the scene, so they are put back for the next round and
    // for later tests; 2048 lies above the limit.
    QualitySettings::shadowDistance = shadows;
    SystemInfo::SetGraphicsMemorySize(2048);
  }
}

}  // namespace
}  // namespace qd
