// The level at run time, on the game's content:
//
//   GenerateAndStartLevel20  a level of 20 sections drawn from the game's section templates
//                            (plus the opening and the boss) is laid out, counted and
//                            coloured, and its first frame starts every placed object
//   LevelFrame3Sections      one frame (one physics step, the frame step, tweens, animation)
//                            of a level with three active sections, the player standing in
//                            the first one
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/services/ads.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "game/effects/ChangeColor.h"
#include "game/enemies/enemies_register.h"
#include "game/flow/GameMgr.h"
#include "game/flow/flow_register.h"
#include "game/player/PlayerCtrl.h"

namespace qd {
namespace {

// The game scene around a level: singletons, camera, screens, texts and the player.
class LevelScene {
 public:
  LevelScene() {
    app::RegisterAllComponents();
    RegisterFlowGameComponents();
    RegisterEnemiesGameComponents();
    Content::SetRoot(app::DefaultContentDir());
    Log::SetConsoleLevel(LogLevel::Warning);
    Prefs::OpenInMemory();
    Random::Seed(1);
    AdsSettings ads;
    ads.interstitialLoadSec = 0;
    Ads::Set(std::make_unique<AdService>(ads));

    world.CreateObject("Haptics").AddComponent<NiceVibrationsMgr>();
    world.CreateObject("Fog").AddComponent<ChangeColor>();
    GameObject& cam = world.CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 3, -6});
    cam.AddComponent<Camera>();
    world.Instantiate(Template("GameCanvas"));
    world.Instantiate(Template("FloatingText"));
    player = world.Instantiate(Template("Player")).GetComponent<PlayerCtrl>();
    if (player == nullptr) std::abort();
    config = &Template("LevelConfig");
  }
  ~LevelScene() { Ads::Set(nullptr); }
  LevelScene(const LevelScene&) = delete;
  LevelScene& operator=(const LevelScene&) = delete;

  GameObject& Template(const char* name) {
    LoadResult result;
    GameObject* t = Content::LoadTemplate(world, name, result);
    if (t == nullptr || !result.ok) {
      std::fprintf(stderr, "%s: %s\n", name, result.errors.empty() ? "missing" : result.errors[0].ToString().c_str());
      std::abort();
    }
    return *t;
  }

  // The configuration's first level becomes a random course of `sections` drawn sections.
  void UseRandomCourse(int sections) {
    GameMgr* mgr = config->GetComponent<GameMgr>();
    if (mgr == nullptr || mgr->levelsData.empty()) std::abort();
    LevelData& level = mgr->levelsData.front();
    level.randomCreation = true;
    level.numOfSections = sections;
    level.sectionFirst.sectionPrefabs = &Template("SectionStart");
    level.sectionEnviroments.clear();
    for (const char* name : {"SectionGuard", "SectionPair", "SectionBomb", "SectionCrates", "SectionTrio", "SectionAmbush"}) {
      SectionEnviroment e;
      e.sectionPrefabs = &Template(name);
      level.sectionEnviroments.push_back(e);
    }
  }

  // A copy of the configuration, started by one frame: the level is generated and placed.
  GameObject& StartLevel() {
    GameObject& copy = world.Instantiate(*config);
    world.Tick(0.02f);
    return copy;
  }
  void EndLevel(GameObject& copy) {
    world.Destroy(copy);
    world.Tick(0.02f);
  }

  World world;
  PlayerCtrl* player = nullptr;
  GameObject* config = nullptr;
};

void GenerateAndStartLevel20(benchmark::State& state) {
  LevelScene scene;
  scene.UseRandomCourse(20);
  scene.player->moveSpeed = 0;
  scene.EndLevel(scene.StartLevel());  // every template built once
  size_t placed = 0;
  for (auto _ : state) {
    GameObject& level = scene.StartLevel();
    state.PauseTiming();
    const Transform* sections = level.transform().Find("Sections");
    placed = sections != nullptr ? static_cast<size_t>(sections->childCount()) : 0;
    scene.EndLevel(level);
    state.ResumeTiming();
  }
  state.counters["sections"] = static_cast<double>(placed);
}
BENCHMARK(GenerateAndStartLevel20)->Unit(benchmark::kMillisecond);

void LevelFrame3Sections(benchmark::State& state) {
  LevelScene scene;
  scene.StartLevel();
  // Run to the first stop: sections 0 to 2 are active, the enemies stand animated.
  for (int i = 0; i < 300 && scene.player->moveSpeed > 0; ++i) scene.world.Tick(0.02f);
  for (auto _ : state) scene.world.Tick(0.02f);
}
BENCHMARK(LevelFrame3Sections)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
