// The loading screens: the consent gate and its polling, the progress shown as a fill and a
// rounded-up percentage, the ready texts, and the space key that lets a held-back scene in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/register_components.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/services/GPDR.h"
#include "game/ui/ChangeSceneAsync.h"
#include "game/ui/ChangeSceneAsyncImg.h"
#include "tests/support/content_root.h"

namespace qd {
namespace {

constexpr float kFrame = 1.0f / 60;

// The component of type T on the object named `name` (active or not, enabled or not).
template <class T>
T* Find(const World& world, const char* name) {
  for (const auto& o : world.objects()) {
    if (o != nullptr && o->name == name) {
      if (T* c = o->template GetComponent<T>()) return c;
    }
  }
  return nullptr;
}

TEST(LoadingPercentText, RoundsUpToTheNextWholePercent) {
  struct Case {
    float progress;
    const char* text;
  } cases[] = {{0, "0%"}, {0.4501f, "46%"}, {0.455f, "46%"}, {0.46f, "46%"}, {0.01f, "1%"}, {0.899f, "90%"}, {1, "100%"}};
  std::string out;
  for (const Case& c : cases) {
    LoadingPercentText(c.progress, out);
    EXPECT_EQ(out, c.text) << c.progress;
  }
}

// Checks, after the screen's routine ran in each frame, that the fill and the text show the
// progress as it was then, and records each new text.
class ScreenProbe final : public Component {
  QD_COMPONENT(ScreenProbe)

 public:
  void Watch(const ChangeSceneAsyncImg& screen, const Text& text, const Image& fill, std::vector<std::string>& shown) {
    screen_ = &screen;
    text_ = &text;
    fill_ = &fill;
    shown_ = &shown;
  }
  void LateUpdate() override {
    const AsyncOperation& load = screen_->operation();
    if (load.sceneName().empty()) return;
    const float progress = load.progress();
    if (progress < 0.9f) {
      LoadingPercentText(progress, expected_);
      EXPECT_EQ(text_->text, expected_);
      EXPECT_FLOAT_EQ(fill_->fillAmount, progress);
    } else {
      EXPECT_EQ(text_->text, "100%");
      EXPECT_FLOAT_EQ(fill_->fillAmount, 1);
    }
    if (shown_->empty() || shown_->back() != text_->text) shown_->push_back(text_->text);
  }

 private:
  const ChangeSceneAsyncImg* screen_ = nullptr;
  const Text* text_ = nullptr;
  const Image* fill_ = nullptr;
  std::vector<std::string>* shown_ = nullptr;
  std::string expected_;
};

// A scene "From" holding both screens (disabled unless asked) and a scene "To" that needs
// three template files, so its load takes four frames of reading at a file a frame.
class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    Prefs::OpenInMemory();
    SceneManager::SetReadingTimePerStep(0);  // the percentages between 0 and 100 show
    root.Write("templates/Block1.json", R"({"name": "Block1"})");
    root.Write("templates/Block2.json", R"({"name": "Block2"})");
    root.Write("templates/Block3.json", R"({"name": "Block3"})");
    root.Write("scenes/To.json",
               R"({"objects": [{"instance": "Block1"}, {"instance": "Block2"}, {"instance": "Block3"}]})");
  }
  void TearDown() override { Prefs::Close(); }

  void WriteFrom(bool imageEnabled) {
    std::string scene = R"({"objects": [{"name": "Canvas", "components": {"RectTransform": {}, "Canvas": {},
      "ChangeSceneAsyncImg": {"enabled": )" + std::string(imageEnabled ? "true" : "false") +
                        R"(, "sceneName": "To", "loadingUI": {"ref": "Canvas/Screen"},
        "loadingProgbar": {"ref": "Canvas/Screen/Fill"}, "loadingText": {"ref": "Canvas/Screen/Percent"}},
      "ChangeSceneAsync": {"loadingUI": {"ref": "Canvas/Plain"}, "loadingProgbar": {"ref": "Canvas/Plain/Bar"},
        "loadingText": {"ref": "Canvas/Plain/Status"}}},
     "children": [
       {"name": "Screen", "children": [
         {"name": "Fill", "components": {"RectTransform": {}, "Image": {"fillAmount": 0}}},
         {"name": "Percent", "components": {"RectTransform": {}, "Text": {}}}]},
       {"name": "Plain", "active": false, "children": [
         {"name": "Bar", "components": {"RectTransform": {}, "Slider": {}}},
         {"name": "Status", "components": {"RectTransform": {}, "Text": {}}}]}]}]})";
    root.Write("scenes/From.json", scene);
    ASSERT_TRUE(SceneManager::LoadScene("From").ok);
    screen = Find<ChangeSceneAsyncImg>(world, "Canvas");
    plain = Find<ChangeSceneAsync>(world, "Canvas");
    fill = Find<Image>(world, "Fill");
    percent = Find<Text>(world, "Percent");
    ASSERT_TRUE(screen != nullptr && plain != nullptr && fill != nullptr && percent != nullptr);
  }

  // Ticks until the scene switched or `seconds` of game time went by.
  bool TickUntilSwitched(float seconds) {
    const double until = world.time().time + static_cast<double>(seconds);
    while (world.time().time < until) {
      world.Tick(kFrame);
      if (SceneManager::ActiveSceneName() == "To") return true;
    }
    return false;
  }

  testsupport::ContentRoot root{"services"};
  World world;
  ChangeSceneAsyncImg* screen = nullptr;
  ChangeSceneAsync* plain = nullptr;
  Image* fill = nullptr;
  Text* percent = nullptr;
};

TEST_F(LoadingScreenTest, BuildsAheadButSwitchesOnlyAfterTheTwoSecondPollAndOneSecondMore) {
  WriteFrom(true);
  // Consent arrives at 3.1 s: the poll at 4 s sees it, the switch comes at 5 s.
  while (world.time().time < 3.1) world.Tick(kFrame);
  EXPECT_FLOAT_EQ(screen->operation().progress(), 0.9f) << "read and built while the dialog is up";
  EXPECT_EQ(percent->text, "100%");
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "From");
  Prefs::SetString(GPDR::ConsentStorageKey, "SAVED");
  while (world.time().time < 4.95) world.Tick(kFrame);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "From");
  EXPECT_FALSE(screen->operation().allowSceneActivation());
  ASSERT_TRUE(TickUntilSwitched(1));
  EXPECT_NEAR(world.time().time, 5.0, 0.05);
}

TEST_F(LoadingScreenTest, WithoutConsentItNeverSwitches) {
  WriteFrom(true);
  EXPECT_FALSE(TickUntilSwitched(30));
  EXPECT_FALSE(screen->operation().isDone());
  EXPECT_FALSE(screen->operation().allowSceneActivation());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "From");
}

TEST_F(LoadingScreenTest, AutoLoadShowsReadingAndBuildingThenSwitchesOneSecondAfterTheStart) {
  Prefs::SetString(GPDR::ConsentStorageKey, "SAVED");
  WriteFrom(true);
  std::vector<std::string> shown;
  screen->gameObject().AddComponent<ScreenProbe>().Watch(*screen, *percent, *fill, shown);
  const double began = world.time().time;
  EXPECT_TRUE(TickUntilSwitched(5));
  EXPECT_NEAR(world.time().time - began, 1.0, 0.05) << "a player with consent stored waits the second alone";
  // Four files read, a quarter of the way to 0.9 (0.05625 each), then the scene built
  // ahead: ready, 0.9, shown as 100% until the switch.
  EXPECT_EQ(shown, (std::vector<std::string>{"0%", "6%", "12%", "17%", "23%", "100%"}));
}

TEST_F(LoadingScreenTest, HeldBackSceneWaitsForAFreshSpacePressAfterReadyAndTheWait) {
  Prefs::SetString(GPDR::ConsentStorageKey, "SAVED");
  WriteFrom(false);
  screen->ChangeScene("To");
  // Pressed while loading: does not count.
  world.input().KeyDown(Key::Space);
  world.Tick(kFrame);
  EXPECT_LT(screen->operation().progress(), 0.9f);
  world.input().KeyUp(Key::Space);
  // Ready long before the second's wait is over: a press then, held on past the wait,
  // does not let it in either.
  while (screen->operation().progress() < 0.9f) world.Tick(kFrame);
  EXPECT_LT(world.time().time, 0.5);
  world.input().KeyDown(Key::Space);
  EXPECT_FALSE(TickUntilSwitched(2));
  EXPECT_FLOAT_EQ(screen->operation().progress(), 0.9f);
  EXPECT_EQ(percent->text, "PRESS SPACE TO CONTINUE");
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);

  world.input().KeyUp(Key::Space);
  world.Tick(kFrame);
  EXPECT_FALSE(TickUntilSwitched(0.5f));
  world.input().KeyDown(Key::Space);
  EXPECT_TRUE(TickUntilSwitched(kFrame * 3));
}

TEST_F(LoadingScreenTest, PlainScreenShowsLoadingThenWaitsForSpace) {
  WriteFrom(false);  // no consent: the plain screen does not ask for it
  Text* status = Find<Text>(world, "Status");
  Slider* bar = Find<Slider>(world, "Bar");
  ASSERT_NE(status, nullptr);
  ASSERT_NE(bar, nullptr);
  plain->ChangeScene("To");
  EXPECT_TRUE(status->gameObject().activeInHierarchy());
  EXPECT_EQ(status->text, "LOADING...");
  EXPECT_FALSE(TickUntilSwitched(3));
  EXPECT_EQ(status->text, "PRESS SPACE TO CONTINUE");
  EXPECT_FLOAT_EQ(bar->value(), 1);
  world.input().KeyDown(Key::Space);
  EXPECT_TRUE(TickUntilSwitched(kFrame * 3));
}

}  // namespace
}  // namespace qd
