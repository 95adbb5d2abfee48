// The game's own content files load with every engine and game class registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameSound.h"

namespace qd {
namespace {

class GameContent : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
  }
};

TEST_F(GameContent, SoundListHoldsEveryGameSoundSynthesisedAndMixedBelowFullScale) {
  World world;
  LoadResult result;
  GameObject* tpl = Content::LoadTemplate(world, "AudioManager", result);
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].ToString());
  ASSERT_NE(tpl, nullptr);
  auto* manager = tpl->GetComponent<AudioManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->sounds.size(), static_cast<size_t>(GameSound::kCount));
  // The pool's first four keep their numbers; the game's own follow.
  const std::pair<int, const char*> expected[] = {
      {0, "click"},          {GameSound::kBlast, "explosion"},   {2, "laser"},
      {3, "thud"},           {GameSound::kAimStart, "aim_start"}, {GameSound::kAimFreeze, "aim_freeze"},
      {GameSound::kAimReady, "aim_ready"}, {GameSound::kGunshot, "gunshot"}, {GameSound::kBodyHit, "body_hit"},
      {GameSound::kHeadHit, "head_hit"},   {GameSound::kEnemyShot, "enemy_shot"},
      {GameSound::kPlayerFall, "player_fall"}, {GameSound::kLevelCheer, "cheer"},
      {GameSound::kBossEntrance, "boss_entrance"}, {GameSound::kUiClick, "click"},
      {GameSound::kOnTarget, "on_target"}};
  for (const auto& [index, name] : expected) {
    const auto& clip = manager->sounds[static_cast<size_t>(index)].clip;
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->length(), 0.03f) << name;
    EXPECT_LT(clip->length(), 1.5f) << name << ": one-shots stay short";
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    // Headroom: a shot, its hit and a blast sounding together stay below full scale.
    EXPECT_LE(peak, 0.6f) << name;
  }
  // The explosion rings longest; the click is a tick.
  EXPECT_GT(manager->sounds[1].clip->length(), manager->sounds[0].clip->length() * 10);
}

}  // namespace
}  // namespace qd
