#pragma once
// The game scene around a level, for the level and course benchmarks: singletons, camera,
// screens, texts and the player, with the configuration's template ready to be copied.
// Nothing is drawn; the random generator is seeded, so every run lays the same course.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/services/ads.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "game/effects/ChangeColor.h"
#include "game/enemies/enemies_register.h"
#include "game/flow/GameMgr.h"
#include "game/flow/flow_register.h"
#include "game/player/PlayerCtrl.h"

namespace qd::bench {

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

  LevelData& FirstLevel() {
    GameMgr* mgr = config->GetComponent<GameMgr>();
    if (mgr == nullptr || mgr->levelsData.empty()) std::abort();
    return mgr->levelsData.front();
  }

  // The configuration's first level becomes a random course of `sections` drawn sections
  // (plus the opening and the boss), drawn from every section template of the game.
  void UseRandomCourse(int sections) {
    LevelData& level = FirstLevel();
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

  // The first level's fixed course, its sections `times` over (the boss once, at the end).
  void RepeatFirstLevel(int times) {
    LevelData& level = FirstLevel();
    const std::vector<SectionEnviroment> once = level.sectionEnviroments;
    level.sectionEnviroments.clear();
    for (int i = 0; i < times; ++i) level.sectionEnviroments.insert(level.sectionEnviroments.end(), once.begin(), once.end());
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

}  // namespace qd::bench
