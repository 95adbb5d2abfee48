// Every enemy in reach of the aim. At load: a section whose enemy stands outside the
// sideways sweep, or where the up-and-down sweep misses his head or chest, stops the game
// scene with a problem naming the template and the enemy. In play: at every stop of the
// game's levels and of the designer's pack, as the runner stands there with the weapon at
// rest, every standing enemy lies inside the sideways sweep with a margin and the
// up-and-down sweep from his middle crosses his head and his chest.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/aim_reach.h"
#include "app/autoplay_bot.h"
#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"
#include "game/flow/GameMgr.h"
#include "game/flow/ReachCheck.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/content_root.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;

std::string ReadSource(const std::string& relative) {
  std::ifstream in(testsupport::SourceDir() / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

LoadResult LoadGameScene(World& world) {
  app::RegisterAllComponents();
  Prefs::OpenInMemory();
  Random::Seed(1);
  Ads::Set(std::make_unique<AdService>(AdsSettings{}));
  RenderSystem::Of(world).SetDrawing(false);
  return SceneManager::LoadScene("SampleScene");
}

struct Misplaced {
  const char* name;
  const char* position;  // of the designer guard's enemy, as it stands in the file
  const char* expected;  // in the problem reported
};

class ReachAtLoad : public ::testing::TestWithParam<Misplaced> {};

TEST_P(ReachAtLoad, AnEnemyOutOfReachStopsTheSceneNamingHisSectionAndHim) {
  const Misplaced& c = GetParam();
  testsupport::ContentRoot content{"designer"};
  std::string guard = ReadSource("content/test/designer/templates/DesignerGuardSide.json");
  const std::string original = "\"position\": [\n          0,\n          0,\n          10\n        ]";
  const size_t at = guard.find(original);
  ASSERT_NE(at, std::string::npos) << "the guard's place in the file changed";
  guard.replace(at, original.size(), std::string("\"position\": ") + c.position);
  content.Write("templates/DesignerGuardSide.json", guard);
  World world;
  const LoadResult loaded = LoadGameScene(world);
  Ads::Set(nullptr);
  ASSERT_FALSE(loaded.ok) << c.name << ": the scene loaded";
  const std::string summary = loaded.Summary();
  EXPECT_NE(summary.find("section template 'DesignerGuardSide': enemy 'Enemy'"), std::string::npos) << summary;
  EXPECT_NE(summary.find(c.expected), std::string::npos) << summary;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReachAtLoad,
                         ::testing::Values(Misplaced{"FarLeft", "[-4, 0, 8]", "outside the sideways sweep"},
                                           Misplaced{"JustOutsideTheMargin", "[3, 0, 10]", "outside the sideways sweep"},
                                           Misplaced{"HighAbove", "[0, 3, 9]", "not crossed at his chest"},
                                           Misplaced{"InAPit", "[0, -1.5, 9]", "not crossed at his head"}),
                         [](const ::testing::TestParamInfo<Misplaced>& p) { return std::string(p.param.name); });

TEST(ReachAtLoad, TheGameAndTheDesignersPackLoad) {
  {
    World world;
    Content::SetRoot((testsupport::SourceDir() / "content").string());
    const LoadResult loaded = LoadGameScene(world);
    EXPECT_TRUE(loaded.ok) << loaded.Summary();
    Ads::Set(nullptr);
  }
  testsupport::ContentRoot content{"designer"};
  World world;
  const LoadResult loaded = LoadGameScene(world);
  EXPECT_TRUE(loaded.ok) << loaded.Summary();
  Ads::Set(nullptr);
}

struct Pack {
  const char* name;
  const char* folder;  // of content/test laid over the game's content; empty: the game's own
  int levels;
};

class ReachInPlay : public ::testing::TestWithParam<Pack> {};

TEST_P(ReachInPlay, EveryStandingEnemyAtEveryStop) {
  const Pack& pack = GetParam();
  std::unique_ptr<testsupport::ContentRoot> content;
  if (pack.folder[0] != '\0') content = std::make_unique<testsupport::ContentRoot>(pack.folder);
  else Content::SetRoot((testsupport::SourceDir() / "content").string());
  int enemies = 0;
  for (int level = 0; level < pack.levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    World world;
    app::RegisterAllComponents();
    Prefs::OpenInMemory();
    Prefs::SetInt(GameMgr::MaxPassedLevel_PPK, level);
    Random::Seed(1);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    RenderSystem::Of(world).SetDrawing(false);
    ASSERT_TRUE(SceneManager::LoadScene("SampleScene").ok);
    app::AutoplayBot bot(world, app::AutoplaySettings{});
    const GameMgr* mgr = world.FindObjectOfType<GameMgr>();
    const PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(player, nullptr);
    app::StopWatcher stops;
    for (float t = 0; t < 400 && !mgr->levelWon(); t += kFrameSec) {
      if (const SectionData* here = stops.Next(*player)) {
        for (const app::EnemyReach& r : app::SurveyStop(*player, *here, kReachMarginDeg)) {
          ++enemies;
          EXPECT_TRUE(r.Reached()) << here->gameObject().name << " (section " << here->SectionNumber << "), "
                                   << r.enemy << ": yaw " << r.yawFrom << " to " << r.yawTo << ", in the arc " << r.inArc
                                   << ", head " << r.head << ", chest " << r.chest;
        }
      }
      if (!stops.holding()) bot.BeforeFrame();
      world.Tick(kFrameSec);
    }
    EXPECT_TRUE(mgr->levelWon()) << "the bot did not win it";
    Ads::Set(nullptr);
  }
  EXPECT_GT(enemies, pack.levels * 3) << "too few stops were read";
}

INSTANTIATE_TEST_SUITE_P(Packs, ReachInPlay,
                         ::testing::Values(Pack{"TheGames", "", 5}, Pack{"TheDesigners", "designer", 12}),
                         [](const ::testing::TestParamInfo<Pack>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qd
