// The game's floating-text content: the manager template, its text template and the
// style list load, and every type the game uses shows and animates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/content/content.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"
#include "game/ui/FloatingText.h"
#include "game/ui/floating_text_register.h"
#include "tests/game/ui/FloatingTextFixture.h"

namespace qd::floating_test {
namespace {

// Component types are registered before either test loads content. Without QD_SOURCE_DIR the root
// is the content folder under the working directory.
class FloatingTextContent : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterFloatingTextGameComponents();
    const char* source = std::getenv("QD_SOURCE_DIR");
    Content::SetRoot(std::string(source != nullptr ? source : ".") + "/content");
  }
};

TEST_F(FloatingTextContent, GameStylesLoadWithTheTypesTheGameUses) {
  LoadResult result;
  auto list = Content::LoadAsset<ScriptableTextTypeList>("FloatingText", result);
  ASSERT_TRUE(result.ok) << result.Summary();
  ASSERT_NE(list, nullptr);
  // Guards the indexing below, which reads entries 0 to 4 directly.
  ASSERT_GE(list->listSize(), 5);
  // The order is part of the check: a style's place in the list is the type number passed to
  // InitializeScriptableText.
  const char* names[] = {"Gain", "Hit", "StrongHit", "Miss", "Loss"};
  for (int type = 0; type < 5; ++type) {
    SCOPED_TRACE(names[type]);
    const ScriptableText& s = list->scriptableText[static_cast<size_t>(type)];
    EXPECT_EQ(list->GetName(type), names[type]);
    EXPECT_FALSE(s._onScreen());  // all shown over the world point they are given
    EXPECT_GE(s._fontSize(), 30);  // readable on a phone (canvas units of 720×1280), in bold
    ASSERT_NE(s._font(), nullptr);
    EXPECT_NE(s._font()->path().find("Bold"), std::string::npos);
    EXPECT_TRUE(s.useOutline);
    // The longer of the two movement curves sets the lifetime: last keys at 0.8 and 1.0 s give 1.0
    // s.
    const float lifetime = std::max(s._animCurveX().lastKeyTime(), s._animCurveY().lastKeyTime());
    EXPECT_GE(lifetime, 0.6f);
    EXPECT_LE(lifetime, 1.2f);
    EXPECT_GT(s._colorGradient().Evaluate(0).a, 0.9f);  // shows, then fades out
    EXPECT_LT(s._colorGradient().Evaluate(lifetime).a, 0.05f);
    // Differing sizes at the start and at half the lifetime show that the size curve is not flat
    // between them.
    EXPECT_NE(s._fontSizeAnimation().Evaluate(0), s._fontSizeAnimation().Evaluate(lifetime / 2));
  }
  const auto& styles = list->scriptableText;
  EXPECT_GT(styles[0]._animationDirection().y, 0);  // gains rise
  EXPECT_LT(styles[4]._animationDirection().y, 0);  // losses sink
  // Compares full-grown sizes, base plus increase: if a hit grows to 50, a strong hit must pass
  // 70.
  EXPECT_GT(styles[2]._fontSize() + styles[2]._increaseAmount(),
            styles[1]._fontSize() + styles[1]._increaseAmount() + 20);  // strong hits are bigger
  // Half a second is inside every one of these styles' lifetimes, which the loop above holds to at
  // least 0.6 s.
  const Color gain = styles[0]._colorGradient().Evaluate(0.5f), miss = styles[3]._colorGradient().Evaluate(0.5f);
  EXPECT_GT(gain.g, gain.b + 0.3f);                                // green to gold
  // The summed channel gaps measure how far the colour is from grey: 0.6, 0.6, 0.65 gives 0.05 and
  // passes.
  EXPECT_LT(std::abs(miss.r - miss.g) + std::abs(miss.g - miss.b), 0.2f);  // "miss" turns grey
}

TEST_F(FloatingTextContent, ManagerTemplateShowsEveryTypeOverTheWorldOnItsOwnCanvas) {
  World world;
  GameObject& eye = world.CreateObject("Main Camera");
  eye.tag = "MainCamera";
  eye.AddComponent<Camera>();
  LoadResult result;
  GameObject* tpl = Content::LoadTemplate(world, "FloatingText", result);
  ASSERT_TRUE(result.ok) << result.Summary();
  ASSERT_NE(tpl, nullptr);
  GameObject& copy = world.Instantiate(*tpl);
  ASSERT_NE(copy.GetComponent<Canvas>(), nullptr);
  // The manager starts in this first frame, so the instance is read only afterwards. It must be
  // the copy's component, not the template's.
  world.Tick(1.0f / 60);
  FloatingText* manager = FloatingText::instance.Get();
  ASSERT_EQ(manager, copy.GetComponent<FloatingText>());

  const char* texts[] = {"+50", "+10", "+30", "miss", "-7"};
  const char* holders[] = {"GainParent", "HitParent", "StrongHitParent", "MissParent", "LossParent"};
  // The texts share one world point ahead of the camera, and each type takes its text from its own
  // holder.
  for (int type = 0; type < 5; ++type) manager->InitializeScriptableText(type, {0, 1, 8}, texts[type]);
  // Six frames are 0.1 s: long enough for the texts to leave their anchors, yet far short of the
  // 0.6 s minimum lifetime.
  for (int i = 0; i < 6; ++i) world.Tick(1.0f / 60);
  const size_t drawn = RenderSystem::Of(world).lastFrame().overlay.vertices().size();
  for (int type = 0; type < 5; ++type) {
    SCOPED_TRACE(texts[type]);
    Transform* holder = copy.transform().Find(holders[type]);
    ASSERT_NE(holder, nullptr);
    // The holder has its whole pool as children although only one text was asked for; the first
    // child is the one in use.
    EXPECT_EQ(holder->childCount(), 8);  // poolSize
    GameObject& shown = holder->GetChild(0).gameObject();
    ASSERT_TRUE(shown.activeSelf());
    const Text* label = shown.GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, texts[type]);
    EXPECT_NE(label->transform().localPosition(), vec3::zero);  // drifting from its anchor
    // The limits assume a 720×1280 screen, which this test takes from the world's default, as it
    // sets no size itself.
    const Vec3 at = shown.transform().position();
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, 720);
    EXPECT_GT(at.y, 0);
    EXPECT_LT(at.y, 1280);
  }
  // 15 glyphs, each drawn with four outline copies, six vertices a quad.
  EXPECT_GE(drawn, static_cast<size_t>(15 * 5 * 6));

  // With the six frames before, 96 frames make 1.6 s, past the 1.2 s upper limit on lifetimes.
  for (int i = 0; i < 90; ++i) world.Tick(1.0f / 60);
  for (const Transform* holder : copy.transform().children()) {
    // Finished texts are switched off but stay under their holders for reuse, so the check is on
    // their active state and not on a child count of zero.
    for (const Transform* text : holder->children()) EXPECT_FALSE(text->gameObject().activeSelf());
  }
}

}  // namespace
}  // namespace qd::floating_test
