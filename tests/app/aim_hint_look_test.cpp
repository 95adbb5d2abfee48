// The first-level hint in the game scene, played by the bot in an offscreen window: the
// prompts follow the aim cycle on a fresh save, stop for good after the first shot that
// fires at a mark, and a release that fires at nothing shows the "missed" message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/AimHint.h"
#include "game/ui/MenuController.h"
#include "tests/support/played_scene.h"

namespace qd {
namespace {

constexpr int kWidth = 360, kHeight = 640;

bool White(Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }
bool MissedRed(Color c) { return c.r > 0.85f && c.g < 0.45f && c.b < 0.4f; }

class AimHintLookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = testsupport::OpenLookWindow(kWidth, kHeight, why_); }
  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no window: " << why_;
    testsupport::UseGameContent();
    Prefs::OpenInMemory();  // a fresh save
  }
  void TearDown() override { Ads::Set(nullptr); }

  // A new game scene on the save as it stands, with its hint and player.
  struct Game : testsupport::PlayedScene {
    explicit Game(Window& window, double missRate = 0) : PlayedScene(window, app::AutoplaySettings{missRate, 1}) {
      hint = world.FindObjectOfType<AimHint>();
      player = world.FindObjectOfType<PlayerCtrl>();
    }
    // Light text pixels where the prompt stands, above the start screen's buttons.
    int PromptPixels(const std::string& name) {
      const PixelImage img = Shot(name);
      int n = 0;
      for (int y = 100; y < 132; ++y) {
        for (int x = 10; x < kWidth - 10; ++x) n += White(img.At(x, y)) ? 1 : 0;
      }
      return n;
    }
    AimHint* hint = nullptr;
    PlayerCtrl* player = nullptr;
  };

  static inline Window* window_ = nullptr;
  static inline std::string why_;
};

TEST_F(AimHintLookTest, PromptsFollowTheCycleAndStopForGoodAfterTheFirstShot) {
  {
    Game game(*window_);
    ASSERT_TRUE(game.loaded);
    ASSERT_NE(game.hint, nullptr);
    ASSERT_NE(game.player, nullptr);
    // No prompt while the runner runs to the first stop; the first once it stands there.
    for (int i = 0; i < 10; ++i) game.Idle(1);
    EXPECT_EQ(game.hint->shownStep(), -1);
    for (int i = 0; i < 600 && game.player->moveSpeed > 0; ++i) game.Idle(1);
    for (int i = 0; i < 10; ++i) game.Idle(1);
    EXPECT_EQ(game.hint->shownStep(), 0);
    EXPECT_GT(game.PromptPixels("hint-fresh"), 150) << "no prompt on a fresh save";

    // Each step's prompt while that step is next, in order, until the shots start.
    std::vector<int> seen{0};
    ASSERT_TRUE(game.StepUntil(
        [&] {
          if (game.hint->shownStep() != seen.back()) seen.push_back(game.hint->shownStep());
          return game.player->deadeye;
        },
        60));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    game.Idle(1);
    EXPECT_EQ(game.hint->shownStep(), -1);
    EXPECT_FALSE(game.hint->teaching());
    EXPECT_EQ(Prefs::GetInt(AimHint::AimHintDone_PPK, 0), 1);
    // The next stop teaches nothing any more.
    ASSERT_TRUE(game.StepUntil([&] { return game.player->moveSpeed > 0; }, 30));
    ASSERT_TRUE(game.StepUntil([&] { return game.player->moveSpeed <= 0; }, 30));
    for (int i = 0; i < 10; ++i) game.Idle(1);
    EXPECT_LT(game.PromptPixels("hint-next-stop"), 20);
  }
  // A new start on the same save: no prompt.
  Game again(*window_);
  ASSERT_TRUE(again.loaded);
  ASSERT_NE(again.hint, nullptr);
  ASSERT_NE(again.player, nullptr);
  for (int i = 0; i < 600 && again.player->moveSpeed > 0; ++i) again.Idle(1);
  for (int i = 0; i < 10; ++i) again.Idle(1);
  EXPECT_EQ(again.hint->shownStep(), -1);
  EXPECT_LT(again.PromptPixels("hint-after-first-shot"), 20) << "the prompt came back";
}

// The prompt belongs to play: the character and settings screens, opened from the start
// screen while the runner stands at the first stop, hide it; back on the start screen it
// shows again.
TEST_F(AimHintLookTest, ThePromptShowsOverPlayOnlyNeverOverAScreen) {
  Game game(*window_);
  ASSERT_TRUE(game.loaded);
  ASSERT_NE(game.hint, nullptr);
  ASSERT_NE(game.player, nullptr);
  MenuController* menu = game.world.FindObjectOfType<MenuController>();
  ASSERT_NE(menu, nullptr);
  for (int i = 0; i < 600 && game.player->moveSpeed > 0; ++i) game.Idle(1);
  game.Idle(10);
  ASSERT_EQ(game.hint->shownStep(), 0);
  ASSERT_GT(game.PromptPixels("hint-over-start"), 150);

  struct Screen {
    const char* name;
    void (MenuController::*open)();
    void (MenuController::*close)();
  } screens[] = {{"character", &MenuController::ShowCharacterHideStart, &MenuController::HideCharacterShowStart},
                 {"settings", &MenuController::ShowSettingsMenu, &MenuController::HideSettingsMenu}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    (menu->*screen.open)();
    game.Idle(60);
    EXPECT_EQ(game.hint->shownStep(), -1);
    EXPECT_LT(game.PromptPixels(std::string("hint-under-") + screen.name), 20) << "the prompt is drawn over the screen";
    (menu->*screen.close)();
    game.Idle(60);
    EXPECT_EQ(game.hint->shownStep(), 0);
    EXPECT_GT(game.PromptPixels(std::string("hint-after-") + screen.name), 150);
  }
}

TEST_F(AimHintLookTest, AReleaseAtNothingShowsMissed) {
  Game game(*window_, /*missRate=*/1);
  ASSERT_TRUE(game.loaded);
  ASSERT_NE(game.hint, nullptr);
  ASSERT_NE(game.player, nullptr);
  const Text* missed = game.hint->missed.Get();
  ASSERT_NE(missed, nullptr);
  EXPECT_FALSE(missed->enabled());
  ASSERT_TRUE(game.StepUntil([&] { return game.player->isDead(); }, 60)) << "the bot never missed";
  game.Idle(1);
  EXPECT_TRUE(missed->enabled());
  const PixelImage img = game.Shot("hint-missed");
  int red = 0;
  for (int y = kHeight / 8 + 80; y < kHeight / 8 + 140; ++y) {
    for (int x = 60; x < kWidth - 60; ++x) red += MissedRed(img.At(x, y)) ? 1 : 0;
  }
  EXPECT_GT(red, 150) << "no \"missed\" message on the screen";
  // Low on the screen, clear of the streak row, and both below the middle, so neither
  // stands over the course ahead, its far enemies or the boss.
  MenuController* menu = game.world.FindObjectOfType<MenuController>();
  ASSERT_NE(menu, nullptr);
  Transform* hud = menu->transform().Find("HUD");
  Transform* streak = menu->transform().Find("HUD/Fever");
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(streak, nullptr);
  // The HUD is out while the player lies dead: lay the row out where it shows in play.
  hud->gameObject().GetComponent<RectTransform>()->Sync();
  RectTransform* streakRect = streak->gameObject().GetComponent<RectTransform>();
  streakRect->Sync();
  const Rect missedBox = missed->rectTransform().screenRect();
  const Rect streakBox = streakRect->screenRect();
  const bool apart = missedBox.max().x <= streakBox.x || streakBox.max().x <= missedBox.x ||
                     missedBox.max().y <= streakBox.y || streakBox.max().y <= missedBox.y;
  EXPECT_TRUE(apart) << "\"missed\" over the streak row";
  EXPECT_LT(missedBox.max().y, 0.45f * kHeight);
  EXPECT_LT(streakBox.max().y, 0.45f * kHeight);
  // It goes after a moment; the hint is still on, since nothing was hit.
  ASSERT_TRUE(game.StepUntil([&] { return !missed->enabled(); }, 3));
  EXPECT_TRUE(game.hint->teaching());
  EXPECT_EQ(Prefs::GetInt(AimHint::AimHintDone_PPK, 0), 0);
}

}  // namespace
}  // namespace qd
