// Scene switching through SceneManager: background loads over several frames, activation
// held back at 0.9, the old scene replaced, kept objects and templates surviving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "tests/engine/content/test_content.h"

namespace qd::test {
namespace {

// One frame at 60 per second, the step for most ticks here; the pacing test scales it.
constexpr float kFrameSec = 1.0f / 60.0f;

// Tries to switch scenes at once from its frame step.
class Switcher : public Component {
  QD_COMPONENT(Switcher)

 public:
  // Static, so the test can read the outcome without holding the component.
  static inline LoadResult result;
  // Update is called from within World::Tick, which is where an immediate load must be refused.
  void Update() override { result = SceneManager::LoadScene("Second"); }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterTestComponents();
    RegisterComponent<Switcher>();
  }
  void SetUp() override {
    // Enemy appears in both scenes, so its template already exists when Second is loaded. Crate is
    // reached only from Second: as a part of Holder and as Spawner's template reference.
    content.Write("templates/Enemy.json", R"({"components": {"Recorder": {"label": "enemy"}}, "children": [{"name": "Body"}]})");
    content.Write("templates/Crate.json", R"({"components": {"Recorder": {"label": "crate"}}})");
    content.Write("templates/Holder.json", R"({"children": [{"instance": "Crate"}]})");
    content.Write("scenes/First.json", R"({"objects": [
      {"name": "Old", "components": {"Recorder": {"label": "old"}}},
      {"instance": "Enemy", "name": "Old enemy"}]})");
    content.Write("scenes/Second.json", R"({"objects": [
      {"name": "New", "components": {"Recorder": {"label": "new"}}},
      {"instance": "Enemy", "name": "New enemy"},
      {"instance": "Holder"},
      {"name": "Spawner", "components": {"Health": {"owner": {"template": "Crate"}}}}]})");
    LoadResult r = SceneManager::LoadScene("First");
    ASSERT_TRUE(r.ok) << r.Summary();
    world.Tick(kFrameSec);  // the first scene has started
    // Drops the first scene's awake and start entries, so each test's log begins with what the
    // switch itself does.
    Recorder::log.clear();
  }
  void TearDown() override { Recorder::log.clear(); }

  // Declared before the world and so destroyed after it: the folder and the content root last as
  // long as the world does.
  TempContent content;
  World world;
};

TEST_F(SceneManagerTest, AHeldLoadWaitsAtNinetyPercentThenReplacesTheScene) {
  GameObject& keeper = world.CreateObject("Keeper");
  world.DontDestroyOnLoad(keeper);
  Ref<GameObject> kept = keeper;
  Ref<GameObject> old = world.Find("Old");
  LoadResult r;
  Ref<GameObject> enemyTemplate = Content::LoadTemplate(world, "Enemy", r);
  ASSERT_TRUE(old && enemyTemplate);

  SceneManager::SetReadingTimePerStep(0);  // a file a frame, to follow the progress
  AsyncOperation op = SceneManager::LoadSceneAsync("Second");
  op.SetAllowSceneActivation(false);
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(op.progress(), 0.0f);
  std::vector<float> progress;
  for (int frame = 0; frame < 8; ++frame) {
    world.Tick(kFrameSec);
    progress.push_back(op.progress());
  }
  // Reading takes a frame per file here (the scene and the two templates new to the
  // world), then the next step builds the scene ahead: 0.9, where it waits, built but quiet.
  EXPECT_GT(progress[0], 0.0f);
  EXPECT_LT(progress[0], progress[1]);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_FLOAT_EQ(progress[2], AsyncOperation::kReadProgress);
  EXPECT_FLOAT_EQ(progress[3], 0.9f);
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_FALSE(op.isDone());
  EXPECT_TRUE(old) << "the old scene runs until activation";
  EXPECT_TRUE(Recorder::log.empty()) << "the new scene waits built, but not awake";
  EXPECT_EQ(world.Find("New"), nullptr) << "nor in the scene";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "First");

  AsyncOperation sameLoad = op;
  sameLoad.SetAllowSceneActivation(true);
  world.Tick(kFrameSec);
  EXPECT_TRUE(op.isDone());
  EXPECT_FLOAT_EQ(op.progress(), 1.0f);
  EXPECT_TRUE(op.result().ok) << op.result().Summary();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
  EXPECT_FALSE(old);
  EXPECT_TRUE(kept);
  EXPECT_NE(world.Find("New"), nullptr);
  EXPECT_EQ(world.Find("Old enemy"), nullptr);
  EXPECT_EQ(Content::LoadTemplate(world, "Enemy", r), enemyTemplate.Get()) << "templates are kept";
  EXPECT_EQ(Recorder::log, (std::vector<std::string>{"destroy old", "destroy enemy", "awake new", "awake enemy",
                                                      "awake crate"}));
  Recorder::log.clear();
  world.Tick(kFrameSec);
  EXPECT_EQ(Recorder::log, (std::vector<std::string>{"start new", "start enemy", "start crate"}));
}

TEST_F(SceneManagerTest, AStepReadsFilesForItsReadingTimeAndPacedFramesStepEveryFrame) {
  // Time enough for every file of the scene: all are read in the first frame.
  SceneManager::SetReadingTimePerStep(60000);
  AsyncOperation op = SceneManager::LoadSceneAsync("Second");
  world.Tick(kFrameSec);
  EXPECT_FLOAT_EQ(op.progress(), AsyncOperation::kReadProgress);
  world.Tick(kFrameSec);  // built and, activation allowed, switched in the same step
  ASSERT_TRUE(op.isDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");

  // A file a step: four files (the scene and three templates new to the world).
  SceneManager::SetReadingTimePerStep(0);
  auto writeScene = [&](const std::string& name) {
    std::string objects;
    for (const char* part : {"A", "B", "C"}) {
      content.Write("templates/" + name + part + ".json", R"({"components": {}})");
      objects += std::string(objects.empty() ? "" : ", ") + R"({"instance": ")" + name + part + R"("})";
    }
    content.Write("scenes/" + name + ".json", R"({"objects": [)" + objects + "]}");
  };
  auto framesToRead = [&](const std::string& name, float frameSec) {
    writeScene(name);
    AsyncOperation load = SceneManager::LoadSceneAsync(name);
    int frames = 0;
    for (; frames < 200 && load.progress() < AsyncOperation::kReadProgress; ++frames) world.Tick(frameSec);
    for (int i = 0; i < 10 && !load.isDone(); ++i) world.Tick(kFrameSec);
    EXPECT_TRUE(load.isDone() && load.result().ok) << load.result().Summary();
    return frames;
  };
  // Frames paced at the display's rate come a little early now and then: each still
  // takes its step.
  EXPECT_EQ(framesToRead("Paced", kFrameSec * 0.97f), 4);
  // Much faster frames take a step per 60th of a second.
  const int fast = framesToRead("Fast", kFrameSec / 20);
  EXPECT_GE(fast, 3 * 18);
  EXPECT_LE(fast, 4 * 20);
}

TEST_F(SceneManagerTest, LoadsRunByThemselvesOneAfterAnother) {
  AsyncOperation toSecond = SceneManager::LoadSceneAsync("Second");
  AsyncOperation backToFirst = SceneManager::LoadSceneAsync("First");
  int frames = 0;
  // The frame limit keeps a stuck load from hanging the test; the checks after the loop then fail.
  while (!backToFirst.isDone() && frames < 20) {
    world.Tick(kFrameSec);
    ++frames;
    if (!toSecond.isDone()) {
      EXPECT_EQ(backToFirst.progress(), 0.0f) << "the second load waits for the first";
    }
  }
  EXPECT_TRUE(toSecond.isDone() && toSecond.result().ok);
  EXPECT_TRUE(backToFirst.isDone() && backToFirst.result().ok);
  EXPECT_GT(frames, 2);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
  // This "Old" is a new object from the second reading of First, since the switch to Second
  // removed the earlier one.
  EXPECT_NE(world.Find("Old"), nullptr);
  EXPECT_EQ(world.Find("New"), nullptr);
}

TEST_F(SceneManagerTest, AFailedLoadEndsWithoutWaitingAndKeepsTheOldScene) {
  content.Write("templates/Broken.json", "{\"components\": {\n  \"Recorder\": {\"label\": }}}");
  content.Write("scenes/Third.json", R"({"objects": [{"name": "Newer"}, {"instance": "Broken"}, {"instance": "Ghost"}]})");
  LogCapture logged;
  AsyncOperation op = SceneManager::LoadSceneAsync("Third");
  op.SetAllowSceneActivation(false);
  for (int frame = 0; frame < 4 && !op.isDone(); ++frame) world.Tick(kFrameSec);
  ASSERT_TRUE(op.isDone()) << "a broken file ends the load once everything is read";
  EXPECT_FALSE(op.result().ok);
  EXPECT_FALSE(SceneManager::lastLoadResult().ok);
  ASSERT_EQ(op.result().errors.size(), 2u) << op.result().Summary();
  EXPECT_EQ(std::filesystem::path(op.result().errors[0].file).filename(), "Broken.json");
  EXPECT_EQ(op.result().errors[0].line, 2);
  EXPECT_NE(op.result().errors[1].reason.find("no template 'Ghost'"), std::string::npos);
  EXPECT_TRUE(logged.Contains("Scene 'Third' was not loaded (2 problems):"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
  EXPECT_NE(world.Find("Old"), nullptr);
  EXPECT_EQ(world.Find("Newer"), nullptr);
  EXPECT_TRUE(Recorder::log.empty());

  // Every file sound, but a template missing: the build ahead finds it, while the load is
  // still held back, and leaves nothing of the new scene behind.
  content.Write("scenes/Fourth.json", R"({"objects": [{"name": "Newest"}, {"instance": "Ghost"}]})");
  auto alive = [&] {
    size_t n = 0;
    for (const auto& o : world.objects()) n += o != nullptr ? 1 : 0;
    return n;
  };
  const size_t objectsBefore = alive();
  AsyncOperation held = SceneManager::LoadSceneAsync("Fourth");
  held.SetAllowSceneActivation(false);
  for (int frame = 0; frame < 4 && !held.isDone(); ++frame) world.Tick(kFrameSec);
  ASSERT_TRUE(held.isDone()) << "a scene that cannot be built fails without waiting for activation";
  EXPECT_FALSE(held.result().ok);
  EXPECT_FALSE(held.allowSceneActivation());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
  EXPECT_EQ(alive(), objectsBefore);
}

TEST_F(SceneManagerTest, AnImmediateLoadIsRefusedInsideTheFrame) {
  world.CreateObject("Switch").AddComponent<Switcher>();
  // The Switcher's Update calls LoadScene during this Tick; the refusal comes back as a result
  // with one error, and the current scene stays.
  world.Tick(kFrameSec);
  EXPECT_FALSE(Switcher::result.ok);
  ASSERT_EQ(Switcher::result.errors.size(), 1u);
  EXPECT_NE(Switcher::result.errors[0].reason.find("use SceneManager::LoadSceneAsync"), std::string::npos);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
  EXPECT_NE(world.Find("Old"), nullptr);
  EXPECT_EQ(world.Find("New"), nullptr);
}

}  // namespace
}  // namespace qd::test
