#pragma once
// A level made in code: section templates with a SectionData on their root, a section
// root and a GameMgr whose levels name them. Prefs live in memory, the random generator is
// seeded and advertisements load at once, so each test starts from the same state.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/enemies/EnemyScript.h"
#include "engine/physics/rigidbody.h"
#include "game/player/PlayerCtrl.h"
#include "game/effects/ChangeColor.h"
#include "game/ui/MenuController.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace qd::flowtest {

class FlowScene {
 public:
  explicit FlowScene(uint64_t seed = 7) {
    Prefs::OpenInMemory();
    Random::Seed(seed);
    AdsSettings ads;
    ads.interstitialLoadSec = 0;
    ads.unpresentedCloseSec = 0;
    Ads::Set(std::make_unique<AdService>(ads));
    // The scene singletons the level calls: the menu with its score and progress bar, and
    // the fog changer.
    GameObject& ui = world.CreateObject("Menu");
    menu = &ui.AddComponent<MenuController>();
    hudScore = &world.CreateObject("Score", &ui.transform()).AddComponent<Text>();
    progress = &world.CreateObject("Progress", &ui.transform()).AddComponent<Slider>();
    menu->hudScore = hudScore;
    menu->hudLevelProgress = progress;
    world.CreateObject("Fog").AddComponent<ChangeColor>();
  }
  ~FlowScene() { Ads::Set(nullptr); }
  FlowScene(const FlowScene&) = delete;
  FlowScene& operator=(const FlowScene&) = delete;

  // A section template: a root with SectionData (and whatever the test adds below it).
  GameObject& SectionTemplate(const std::string& name) {
    GameObject& t = world.CreateTemplate(name);
    t.AddComponent<SectionData>();
    return t;
  }

  // An EnemyScript on a child of the section template, tagged "Enemy" unless told.
  GameObject& Enemy(GameObject& sectionTemplate, const std::string& name, bool active = true,
                    const std::string& tag = "Enemy") {
    GameObject& o = world.CreateObject(name, &sectionTemplate.transform());
    o.tag = tag;
    o.AddComponent<EnemyScript>();
    o.SetActive(active);
    return o;
  }

  // A section template holding `enemies` enemies.
  GameObject& SectionWithEnemies(const std::string& name, int enemies) {
    GameObject& t = SectionTemplate(name);
    for (int i = 0; i < enemies; ++i) Enemy(t, name + " enemy " + std::to_string(i));
    return t;
  }

  // A runner standing still, as in a section.
  PlayerCtrl& Player() {
    GameObject& o = world.CreateObject("Player");
    o.tag = "Player";
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.isKinematic = true;
    PlayerCtrl& player = o.AddComponent<PlayerCtrl>();
    player.myRigidbody = &body;
    return player;
  }

  static SectionEnviroment Entry(GameObject& t) {
    SectionEnviroment e;
    e.sectionPrefabs = &t;
    return e;
  }

  // A level over the scene's section root, with the boss template given.
  LevelData Level(GameObject& boss, const std::vector<GameObject*>& sections, float posZ = 0) {
    LevelData level;
    level.rootSection = &root.transform();
    level.posZSectionStart = posZ;
    level.sectionBoss = Entry(boss);
    for (GameObject* s : sections) level.sectionEnviroments.push_back(Entry(*s));
    return level;
  }

  // The manager with its levels and themes, started by the first frame.
  GameMgr& Manager(std::vector<LevelData> levels, std::vector<SectionColors> themes = {SectionColors{}}) {
    GameObject& o = world.CreateObject("GameMgr");
    GameMgr& mgr = o.AddComponent<GameMgr>();
    mgr.levelsData = std::move(levels);
    mgr.sectionColors = std::move(themes);
    return mgr;
  }

  // The placed sections, in placing order (children of the section root).
  [[nodiscard]] std::vector<GameObject*> Sections() const {
    std::vector<GameObject*> out;
    for (Transform* t : root.transform().children()) {
      if (!t->gameObject().isDestroyed()) out.push_back(&t->gameObject());
    }
    return out;
  }

  // Frames of 0.02 s (one physics step each) for `seconds` of game time.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) world.Tick(0.02f);
  }

  World world;
  GameObject& root = world.CreateObject("Sections");
  MenuController* menu = nullptr;
  Text* hudScore = nullptr;
  Slider* progress = nullptr;
};

inline int NumberOf(const GameObject& section) { return section.GetComponent<SectionData>()->SectionNumber; }

}  // namespace qd::flowtest
