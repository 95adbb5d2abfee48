// A steady interface frame allocates nothing once its texts are laid out; changing a
// text lays it out again, and a few more letters fit in the room it has.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

TEST_F(UiTest, SteadyInterfaceFrameAllocatesNothing) {
  Text* texts[20];
  for (int i = 0; i < 20; ++i) {
    GameObject& o = Widget("label", {0, 1}, {0, 1}, {150, -40.0f * static_cast<float>(i) - 20}, {300, 40});
    o.AddComponent<CanvasGroup>();
    texts[i] = &o.AddComponent<Text>();
    texts[i]->text = "Score " + std::to_string(i * 1000);
    texts[i]->fontSize = 28;
    if (i % 2 == 0) o.AddComponent<Outline>();
  }
  Slider& s = Widget("bar", {0, 0}, {1, 0}, {0, 50}, {-40, 30}).AddComponent<Slider>();
  s.SetMaxValue(10);
  Image& fill = Widget("fill", {0, 0}, {0, 0}, {100, 100}, {100, 100}).AddComponent<Image>();
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
  const long before = test::AllocationCount();
  for (int i = 0; i < 300; ++i) {
    s.SetValue(static_cast<float>(i % 11));
    fill.fillAmount = static_cast<float>(i % 10) / 10.0f;
    texts[3]->transform().SetLocalScale(Vec3{1.0f + static_cast<float>(i % 5) * 0.1f});
    world.Tick(1.0f / 60);
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_GT(RenderSystem::Of(world).lastFrame().overlay.vertices().size(), 20u * 6 * 5);

  // A changed score is laid out again (more letters, more vertices) within the room its
  // text already has.
  const size_t verticesBefore = RenderSystem::Of(world).lastFrame().overlay.vertices().size();
  const long beforeChange = test::AllocationCount();
  texts[0]->text = "Score 99999";
  world.Tick(1.0f / 60);
  EXPECT_EQ(test::AllocationCount() - beforeChange, 0);
  EXPECT_GT(RenderSystem::Of(world).lastFrame().overlay.vertices().size(), verticesBefore);
}

}  // namespace
}  // namespace qd
