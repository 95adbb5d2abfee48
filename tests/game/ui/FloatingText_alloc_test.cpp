// Floating texts in steady play allocate nothing: once the pools have grown to the
// number of texts on screen, showing, animating and drawing 1,000 texts over 60 frames
// reaches the heap not once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/content/content.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/register.h"
#include "game/ui/FloatingText.h"
#include "game/ui/floating_text_register.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;
constexpr int kFrames = 60;
constexpr int kTexts = 1000;

// What the game shows, by type: gains, hits, strong hits, misses, losses.
constexpr std::string_view kTexts0[] = {"+50", "100", "+7"};
constexpr std::string_view kTexts1[] = {"+10", "1234", "4999", "250"};
constexpr std::string_view kTexts2[] = {"+30", "10000"};
constexpr std::string_view kTexts4[] = {"-3", "-17"};

std::string_view TextFor(int type, int i) {
  switch (type) {
    case 0: return kTexts0[i % 3];
    case 1: return kTexts1[i % 4];
    case 2: return kTexts2[i % 2];
    case 3: return "miss";
    default: return kTexts4[i % 2];
  }
}

// 60 frames in which 1,000 texts of every type appear over the course ahead.
void ShowWave(World& world, FloatingText& manager) {
  int shown = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const int upTo = (frame + 1) * kTexts / kFrames;
    for (; shown < upTo; ++shown) {
      const int type = shown % 5;
      const Vec3 at{static_cast<float>(shown % 13) * 0.5f - 3.0f, static_cast<float>(shown % 7) * 0.3f,
                    6.0f + static_cast<float>(shown % 11)};
      manager.InitializeScriptableText(type, at, TextFor(type, shown / 5));
    }
    world.Tick(kFrameSec);
  }
}

int TextsOnScreen(const FloatingText& manager) {
  int n = 0;
  for (const Transform* holder : manager.transform().children()) {
    for (const Transform* text : holder->children()) n += text->gameObject().activeSelf() ? 1 : 0;
  }
  return n;
}

TEST(FloatingTextSteadyPlay, ThousandTextsOverSixtyFramesAllocateNothingOnceThePoolsHaveGrown) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  RegisterUiComponents();
  RegisterFloatingTextGameComponents();
  const char* source = std::getenv("QD_SOURCE_DIR");
  Content::SetRoot(std::string(source != nullptr ? source : ".") + "/content");
  World world;
  GameObject& eye = world.CreateObject("Main Camera");
  eye.tag = "MainCamera";
  eye.AddComponent<Camera>();
  LoadResult result;
  GameObject* tpl = Content::LoadTemplate(world, "FloatingText", result);
  ASSERT_NE(tpl, nullptr) << result.Summary();
  FloatingText* manager = world.Instantiate(*tpl).GetComponent<FloatingText>();
  ASSERT_NE(manager, nullptr);
  world.Tick(kFrameSec);

  ShowWave(world, *manager);  // the pools grow to what one wave needs
  for (int i = 0; i < 90; ++i) world.Tick(kFrameSec);
  ASSERT_EQ(TextsOnScreen(*manager), 0);

  const long before = test::AllocationCount();
  ShowWave(world, *manager);
  const long allocations = test::AllocationCount() - before;
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(TextsOnScreen(*manager), 700);  // most of the wave is still up at its end
}

}  // namespace
}  // namespace qd
