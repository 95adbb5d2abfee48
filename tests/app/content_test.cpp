// The game's own content files load with every engine and game class registered.
#include <gtest/gtest.h>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "game/audio/AudioManager.h"

namespace qd {
namespace {

class GameContent : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
  }
};

TEST_F(GameContent, SoundListGivesFourSynthesisedClips) {
  World world;
  LoadResult result;
  GameObject* tpl = Content::LoadTemplate(world, "AudioManager", result);
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].ToString());
  ASSERT_NE(tpl, nullptr);
  auto* manager = tpl->GetComponent<AudioManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->sounds.size(), 4u);
  const char* names[] = {"click", "explosion", "laser", "thud"};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(manager->sounds[i].clip) << names[i];
    EXPECT_EQ(manager->sounds[i].clip->name(), names[i]);
    EXPECT_GT(manager->sounds[i].clip->length(), 0.03f);
  }
  // The explosion rings longest; the click is a tick.
  EXPECT_GT(manager->sounds[1].clip->length(), manager->sounds[0].clip->length() * 10);
}

}  // namespace
}  // namespace qd
