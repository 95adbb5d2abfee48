// How long the aim's cue lasts: for every stop of the game's levels (or of the content
// folder given as the first argument), the real seconds that one pass of the sideways sweep
// keeps each standing enemy under the ray, whether he lies inside the sweep with a margin
// at its ends, and whether the up-and-down sweep from there crosses his head and chest.
// The bot plays each level through; every stop is read once, as the runner first stands
// there with the weapon at rest. Prints a markdown table, a row per enemy, and the
// shortest cue; the goal is half a second or more for every enemy (bench/README.md).
//
//   build/bench/cue_length_bench [CONTENT_DIR] [LEVELS]
#include <cstdio>
#include <cstdlib>
#include <memory>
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

namespace {

constexpr float kFrameSec = 1.0f / 60;
constexpr float kLevelLimitSec = 400;

}  // namespace

int main(int argc, char** argv) {
  using namespace qd;
  app::RegisterAllComponents();
  Content::SetRoot(argc > 1 ? std::string(argv[1]) : app::DefaultContentDir().string());
  const int levels = argc > 2 ? std::atoi(argv[2]) : 5;
  float shortest = 1e9f;
  int unreached = 0;
  std::printf("| level | stop | section | enemy | yaw (deg) | lit (deg) | lit per pass (real s) | in the arc | head | chest |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (int level = 0; level < levels; ++level) {
    World world;
    Prefs::OpenInMemory();
    Prefs::SetInt(GameMgr::MaxPassedLevel_PPK, level);
    Random::Seed(1);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    RenderSystem::Of(world).SetDrawing(false);
    if (!SceneManager::LoadScene("SampleScene").ok) {
      std::fprintf(stderr, "the game scene did not load\n");
      return 1;
    }
    app::AutoplayBot bot(world, app::AutoplaySettings{});
    const GameMgr* mgr = world.FindObjectOfType<GameMgr>();
    const PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
    if (mgr == nullptr || player == nullptr) return 1;
    app::StopWatcher stops;
    for (float t = 0; t < kLevelLimitSec && !mgr->levelWon(); t += kFrameSec) {
      if (const SectionData* here = stops.Next(*player)) {
        for (const app::EnemyReach& r : app::SurveyStop(*player, *here, kReachMarginDeg)) {
          std::printf("| %d | %d | %s | %s | %.1f to %.1f | %.2f | %.2f | %s | %s | %s |\n", level, here->SectionNumber,
                      here->gameObject().name.c_str(), r.enemy.c_str(), double(r.yawFrom), double(r.yawTo), double(r.litDeg), double(r.litSec),
                      r.inArc ? "yes" : "NO", r.head ? "yes" : "NO", r.chest ? "yes" : "NO");
          if (r.litSec < shortest) shortest = r.litSec;
          unreached += r.Reached() ? 0 : 1;
        }
      }
      if (!stops.holding()) bot.BeforeFrame();
      world.Tick(kFrameSec);
    }
    if (!mgr->levelWon()) std::printf("level %d: the bot did not win it in %.0f s\n", level, double(kLevelLimitSec));
    Ads::Set(nullptr);
  }
  std::printf("\nshortest cue %.2f s; %d enemies out of reach\n", double(shortest), unreached);
  return unreached == 0 ? 0 : 2;
}
