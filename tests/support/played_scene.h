#pragma once
// The game scene as the drawing tests of the app see it: in its own world drawn on the
// shared look window, with the bot at the input. Callers open the window themselves
// (look_window.h) and call UseGameContent once per test, or derive their fixture from
// PlayedSceneTest, which does both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/services/ads.h"
#include "tests/support/look_window.h"

namespace qd::testsupport {

// Every component known, the game's own content, and an advertisement service.
inline void UseGameContent() {
  app::RegisterAllComponents();
  Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
  Ads::Set(std::make_unique<AdService>(AdsSettings{}));
}

struct PlayedScene {
  static constexpr float kFrameSec = 1.0f / 60;

  explicit PlayedScene(Window& window, app::AutoplaySettings botSettings = {}, uint64_t seed = 1)
      : bot(world, botSettings) {
    Random::Seed(seed);
    DrawOnWindow(world, window);
    const LoadResult result = SceneManager::LoadScene("SampleScene");
    loaded = result.ok;
    if (!result.errors.empty()) loadError = result.errors[0].ToString();
  }
  ~PlayedScene() { RenderSystem::Of(world).SetBackend(nullptr); }
  PlayedScene(const PlayedScene&) = delete;
  PlayedScene& operator=(const PlayedScene&) = delete;

  // One frame as the app runs it: the bot's input, then the tick (which draws).
  void Step() {
    bot.BeforeFrame();
    world.Tick(kFrameSec);
  }
  // Frames with the bot at the input until `done` holds; false when it did not in `maxSec`.
  bool StepUntil(const std::function<bool()>& done, float maxSec) {
    for (float t = 0; t < maxSec; t += kFrameSec) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Frames with nobody at the input.
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(kFrameSec);
  }
  // The frame drawn last; also written to $QD_LOOK_DUMP_DIR/<name>.png when that is set.
  PixelImage Shot(const std::string& name) {
    PixelImage img;
    EXPECT_TRUE(RenderSystem::Of(world).backend().ReadPixels(img)) << name;
    if (const char* dir = std::getenv("QD_LOOK_DUMP_DIR")) WritePng(std::string(dir) + "/" + name + ".png", img);
    return img;
  }

  World world;
  app::AutoplayBot bot;
  bool loaded = false;
  std::string loadError;  // the first error of the scene's loading
};

// The fixture of the tests that play the game scene on a look window of their own, opened
// once per test suite; the tests are skipped where no window can be opened.
class PlayedSceneTest : public LookWindowTest {
 protected:
  void SetUp() override {
    LookWindowTest::SetUp();
    if (IsSkipped()) return;
    UseGameContent();
  }
  void TearDown() override { Ads::Set(nullptr); }
};

}  // namespace qd::testsupport
