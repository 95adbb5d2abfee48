// Laying the course over the level's first frames: a course laid a few sections a frame
// ends as the same course laid at once; the course is shown as far ahead as before, laid
// on the spot when a kill or a reset shows sections not laid yet; the counts hold while
// sections are still to come; a new course drops what the old one had left to lay.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "game/effects/SetColor.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/SectionStop.h"
#include "tests/game/flow/flow_scene.h"

namespace qd {
namespace {

using flowtest::FlowScene;
using flowtest::NumberOf;

constexpr float kFrameSec = 0.02f;

// A course of section templates with enemies (and one in reserve, inactive, that no count
// includes), walls that take the theme, and sections without enemies to run through.
struct Course {
  explicit Course(FlowScene& owner) : scene(owner) {}

  GameObject& Section(const std::string& name, int enemies) {
    GameObject& t = scene.SectionWithEnemies(name, enemies);
    scene.Enemy(t, name + " reserve", false);
    GameObject& env = scene.world.CreateObject("StaticEnv", &t.transform());
    env.tag = "StaticEnv";
    GameObject& wall = scene.world.CreateObject("Wall", &env.transform());
    wall.AddComponent<MeshFilter>().mesh = RenderAssets::FindMesh("box");
    wall.AddComponent<MeshRenderer>().materials = {RenderAssets::FindMaterial("Default")};
    wall.AddComponent<SetColor>();
    return t;
  }

  FlowScene& scene;
  GameObject& guard = Section("Guard", 1);
  GameObject& pair = Section("Pair", 2);
  GameObject& empty = Section("Empty", 0);
  GameObject& boss = Section("Boss", 1);
};

const Color kWall{0.8f, 0.1f, 0.1f, 1};
const Color kFog{0.1f, 0.2f, 0.3f, 1};
const Color kGround{0.2f, 0.7f, 0.2f, 1};

// What a laid course looks like, section by section.
struct SectionLook {
  std::string name;
  int number;
  float z;
  bool shown;
  int enemies;
  Color wall;       // its wall setter's colour
  Color wallDrawn;  // what the wall's renderer is given

  bool operator==(const SectionLook&) const = default;
  friend void PrintTo(const SectionLook& s, std::ostream* out) {
    *out << s.name << " #" << s.number << " z " << s.z << (s.shown ? " shown" : " hidden") << ", " << s.enemies
         << " enemies, wall " << s.wall.r << "/" << s.wallDrawn.r;
  }
};

std::vector<SectionLook> LookAt(const FlowScene& scene) {
  std::vector<SectionLook> out;
  for (GameObject* s : scene.Sections()) {
    const SetColor* wall = s->transform().Find("StaticEnv/Wall")->GetComponent<SetColor>();
    MaterialPropertyBlock block;
    wall->GetComponent<Renderer>()->GetPropertyBlock(block, 0);
    out.push_back({s->name, NumberOf(*s), s->transform().localPosition().z, s->activeSelf(),
                   s->GetComponent<SectionData>()->NumOfEnemies, wall->Color1, block.GetColor("_BaseColor")});
  }
  return out;
}

// A level of the course given (fixed) or drawn from it (random), laid `objectsPerFrame`
// objects a frame.
struct Level {
  Level(bool random, int objectsPerFrame) : scene(11) {
    std::vector<GameObject*> sections;
    if (random) {
      sections = {&course.guard, &course.pair, &course.empty};
    } else {
      for (int i = 0; i < 4; ++i) {
        sections.insert(sections.end(), {&course.guard, &course.empty, &course.empty, &course.pair, &course.empty});
      }
    }
    LevelData level = scene.Level(course.boss, sections, 5);
    if (random) {
      level.randomCreation = true;
      level.numOfSections = 30;
      level.sectionFirst = FlowScene::Entry(course.empty);
    }
    mgr = &scene.Manager({level}, {SectionColors{kFog, kWall, kGround}, SectionColors{}});
    mgr->layingObjectsPerFrame = objectsPerFrame;
  }

  // Frames until the course is laid; -1 when it never is.
  int FramesToLay() {
    for (int frame = 1; frame <= 1000; ++frame) {
      scene.world.Tick(kFrameSec);
      if (mgr->sectionsToLay() == 0) return frame;
    }
    return -1;
  }

  FlowScene scene;
  Course course{scene};
  GameMgr* mgr = nullptr;
};

int LaidEnemies(const FlowScene& scene) {
  int sum = 0;
  for (GameObject* s : scene.Sections()) sum += s->GetComponent<SectionData>()->NumOfEnemies;
  return sum;
}

TEST(CourseLaying, ACourseLaidOverFramesEndsAsTheSameCourseLaidAtOnce) {
  for (const bool random : {false, true}) {
    SCOPED_TRACE(random ? "random course" : "fixed course");
    // One after the other: each draws its course from the seed.
    Level atOnce(random, INT_MAX);
    ASSERT_EQ(atOnce.FramesToLay(), 1);
    Level overFrames(random, 1);  // one section a frame
    const int frames = overFrames.FramesToLay();
    ASSERT_GT(frames, 15);
    atOnce.scene.Run(kFrameSec * static_cast<float>(frames - 1) + 1);  // both to the same time,
    overFrames.scene.Run(1);                                         // their fades done

    const std::vector<SectionLook> laid = LookAt(overFrames.scene);
    EXPECT_EQ(laid, LookAt(atOnce.scene));
    ASSERT_EQ(laid.size(), random ? 32u : 21u);
    EXPECT_EQ(laid.back().name.rfind("Boss", 0), 0u);
    // The start shows sections 0 to 2, and the course up to the first stop and one section
    // beyond it; every wall has the theme's colour, shown or hidden.
    size_t firstStop = 0;
    while (firstStop < laid.size() && laid[firstStop].enemies == 0) ++firstStop;
    for (size_t i = 0; i < laid.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(laid[i].shown, laid[i].number < 3 || i <= firstStop + 1) << laid[i].name;
      EXPECT_EQ(laid[i].wall, kWall);
      EXPECT_EQ(laid[i].wallDrawn, kWall);
    }
    EXPECT_EQ(overFrames.mgr->CurrentLevelData.numOfEnemiesLevel, LaidEnemies(overFrames.scene));
    EXPECT_EQ(overFrames.mgr->CurrentLevelData.numOfEnemiesLevel, atOnce.mgr->CurrentLevelData.numOfEnemiesLevel);
  }
}

// As the section's stop trigger does when the runner enters it.
void StopIn(GameObject& section) {
  SectionData& data = *section.GetComponent<SectionData>();
  data.SectionActive = true;
  GameMgr::CurrentSectionData = &data;
  SectionStop::OnEnteredSection.Raise();
}

void Kill(int n) {
  for (int i = 0; i < n; ++i) EnemyScript::OnEnemyDead.Raise(false);
}

TEST(CourseLaying, KillsAndDeathsWhileTheCourseIsLaidShowAndCountSectionsLaidOnTheSpot) {
  Level level(false, 1);
  PlayerCtrl& player = level.scene.Player();
  level.scene.world.Tick(kFrameSec);
  // Guard, Empty, Empty, Pair, Empty, Guard, ...: the first stop is the guard's, and the
  // start shows it and the section beyond, and the rest of the first three.
  std::vector<GameObject*> laid = level.scene.Sections();
  ASSERT_EQ(laid.size(), 3u);
  const int total = level.mgr->CurrentLevelData.numOfEnemiesLevel;
  EXPECT_EQ(total, 4 * (1 + 2) + 1);
  EXPECT_EQ(LaidEnemies(level.scene) + level.mgr->enemiesToLay(), total);

  // The guard falls: the runner runs on across the empty sections to the pair, which is
  // laid and shown now, with the section beyond it.
  StopIn(*laid[0]);
  player.moveSpeed = 0;
  Kill(1);
  laid = level.scene.Sections();
  ASSERT_EQ(laid.size(), 5u);
  EXPECT_EQ(laid[3]->name.rfind("Pair", 0), 0u);
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(laid[i]->activeSelf()) << i;
  EXPECT_EQ(laid[3]->GetComponent<SectionData>()->NumOfEnemies, 2);
  EXPECT_EQ(level.mgr->CurrentLevelData.numOfEnemiesLevel, total - 1);
  EXPECT_EQ(LaidEnemies(level.scene) + level.mgr->enemiesToLay(), total - 1);

  // A death while sections are still to come: every count returns to the full course.
  level.scene.world.Tick(kFrameSec);
  PlayerCtrl::OnPlayerDead.Raise(true);
  EXPECT_GT(level.mgr->sectionsToLay(), 0);
  EXPECT_EQ(level.mgr->CurrentLevelData.numOfEnemiesLevel, total);
  EXPECT_EQ(LaidEnemies(level.scene) + level.mgr->enemiesToLay(), total);

  // The rest is laid hidden, frame by frame, and the level's count does not move.
  ASSERT_GT(level.FramesToLay(), 0);
  laid = level.scene.Sections();
  ASSERT_EQ(laid.size(), 21u);
  for (size_t i = 5; i < laid.size(); ++i) EXPECT_FALSE(laid[i]->activeSelf()) << i;
  EXPECT_EQ(LaidEnemies(level.scene), total);
  // The player stands at the start again: the starting activation.
  PlayerCtrl::OnPlayerDead.Raise(false);
  level.mgr->ResetActivation();
  for (size_t i = 0; i < laid.size(); ++i) EXPECT_EQ(laid[i]->activeSelf(), i < 3) << i;
}

TEST(CourseLaying, ANewCourseDropsWhatTheOldOneHadLeftToLay) {
  Level level(false, 1);
  level.scene.Run(3 * kFrameSec);
  const size_t oldLaid = level.scene.Sections().size();
  ASSERT_LT(oldLaid, 21u);
  level.mgr->PrepareNewLevel();
  ASSERT_GT(level.FramesToLay(), 0);
  level.scene.Run(1);
  // The old course keeps what it had laid; the new one is laid whole, once.
  EXPECT_EQ(level.scene.Sections().size(), oldLaid + 21);
  EXPECT_EQ(level.mgr->sectionsToLay(), 0);
}

}  // namespace
}  // namespace qd
