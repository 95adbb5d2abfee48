#include "game/flow/GameMgr.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_settings.h"
#include "engine/services/ads.h"
#include "engine/services/ads_system.h"
#include "engine/ui/slider.h"
#include "game/effects/ChangeColor.h"
#include "game/effects/SetColor.h"
#include "game/enemies/EnemyScript.h"
#include "game/enemies/ExlpodeMe.h"
#include "game/enemies/ResetMyParts.h"
#include "game/flow/LevelConfigCheck.h"
#include "game/flow/SectionStop.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/FloatingText.h"
#include "game/ui/MenuController.h"

namespace qd {

namespace {

constexpr float kSectionLengthZ = 15;        // units between two placed sections
constexpr int kStartingActiveSections = 3;   // sections numbered below this start active
constexpr int kKillPoints = 50;
constexpr int kLevelBonusPoints = 100;
constexpr int kDeathsPerAdvert = 3;          // pacing: a showing once the counter reaches this
constexpr float kThemeFadeSec = 0.5f;         // walls, ground and background to a new theme
constexpr float kNewLevelFogFadeSec = 2.0f;

// The saved numbers stay in these ranges, so no sum or next level can overflow.
constexpr int kMaxGlobalScore = 2'000'000'000;
constexpr int kMaxLevelNum = 1'000'000;
// Sections of one course. Laying and playing one costs the same per section however long
// it is (bench/README.md); what is left to bound is memory: every section of the course is
// kept from its laying to the level's end, about 100 KB each.
constexpr int kMaxSections = 1000;

// a + b, held to ±kMaxGlobalScore.
int AddScore(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, -kMaxGlobalScore, kMaxGlobalScore));
}

// A saved number the game does arithmetic on, clamped to 0..maxValue with a message when the
// file holds something else (edited by hand, or written by another version).
int ReadSaved(std::string_view key, int maxValue) {
  const int stored = Prefs::GetInt(key, 0);
  const int used = std::clamp(stored, 0, maxValue);
  if (used != stored) {
    Log::Warning("Saved " + std::string(key) + " " + std::to_string(stored) + " is outside 0 to " +
                 std::to_string(maxValue) + "; playing with " + std::to_string(used) + ".");
  }
  return used;
}

// A rising score text over the player.
void ShowGainOverPlayer(std::string_view text) {
  FloatingText* texts = FloatingText::instance.Get();
  const PlayerCtrl* player = PlayerCtrl::Instance();
  if (texts != nullptr && player != nullptr) texts->InitializeScriptableText(0, player->transform().position(), text);
}

// The walls below `root`: colour setters whose parent is tagged "StaticEnv".
template <class F>
void ForEachWall(const GameObject& root, F&& wall) {
  Scratch<SetColor*> setters;
  root.GetComponentsInChildren(*setters, true);
  for (SetColor* setter : *setters) {
    const Transform* parent = setter->transform().parent();
    if (parent != nullptr && parent->CompareTag("StaticEnv")) wall(*setter);
  }
}

Color CurrentThemeFog() {
  const GameMgr* level = GameMgr::Instance();
  return level != nullptr ? level->CurrentSectionColor.fogColor : Color::White();
}

}  // namespace

void SectionEnviroment::DescribeFields(FieldList<SectionEnviroment>& f) {
  f.Add("sectionPrefabs", &SectionEnviroment::sectionPrefabs);
}

void SectionColors::DescribeFields(FieldList<SectionColors>& f) {
  f.Add("fogColor", &SectionColors::fogColor)
      .Add("WallColor", &SectionColors::WallColor)
      .Add("GroundColor", &SectionColors::GroundColor);
}

void LevelData::DescribeFields(FieldList<LevelData>& f) {
  f.Add("rootSection", &LevelData::rootSection)
      .Add("backGroundSetColor", &LevelData::backGroundSetColor)
      .Add("groundSetColor", &LevelData::groundSetColor)
      .Add("randomCreation", &LevelData::randomCreation)
      .Add("numOfSections", &LevelData::numOfSections)
      .Limit(0, kMaxSections)
      .Add("posZSectionStart", &LevelData::posZSectionStart)
      .Limit(-1e6, 1e6)
      .Add("sectionFirst", &LevelData::sectionFirst)
      .Add("sectionEnviroments", &LevelData::sectionEnviroments)
      .MaxCount(kMaxSections)
      .Add("sectionBoss", &LevelData::sectionBoss);
}

void GameMgr::DescribeFields(FieldList<GameMgr>& f) {
  f.Add("testingLevel", &GameMgr::testingLevel)
      .Limit(0, kMaxLevelNum)
      .Add("deletePlayerPrefs", &GameMgr::deletePlayerPrefs)
      .Add("sectionColors", &GameMgr::sectionColors)
      .MaxCount(1000)
      .Add("levelsData", &GameMgr::levelsData)
      .MaxCount(1000);
}

void GameMgr::CheckContent(const GameMgr& mgr, ContentProblems& problems) { CheckLevelConfig(mgr, problems); }

void GameMgr::Awake() {
  ChangeColor::themeFogColor = &CurrentThemeFog;
}

void GameMgr::OnEnable() {
  EnemyScript::OnEnemyDead.Add<&GameMgr::EnemyKilled>(this);
  PlayerCtrl::OnPlayerDead.Add<&GameMgr::PlayerDied>(this);
  SectionStop::OnEnteredSection.Add<&GameMgr::EnteredSection>(this);
}

void GameMgr::OnDisable() {
  EnemyScript::OnEnemyDead.Remove<&GameMgr::EnemyKilled>(this);
  PlayerCtrl::OnPlayerDead.Remove<&GameMgr::PlayerDied>(this);
  SectionStop::OnEnteredSection.Remove<&GameMgr::EnteredSection>(this);
}

void GameMgr::Start() {
  AdsSystem::Of(world());  // the advertising service runs on this world's frames
  if (deletePlayerPrefs) Prefs::DeleteAll();
  if (SystemInfo::graphicsMemorySize() < DeviceMinMem) QualitySettings::shadowDistance = 0;

  globalScore = ReadSaved(GlobalScore_PPK, kMaxGlobalScore);
  curScore = 0;
  if (MenuController* menu = MenuController::Instance()) menu->UpdateHudScore(globalScore);

  // Raised, not set: another copy of the game may have saved a level since this one started.
  if (!Prefs::HasKey(MaxPassedLevel_PPK)) Prefs::RaiseInt(MaxPassedLevel_PPK, 0, 0, kMaxLevelNum);
  currentLevelNum = ReadSaved(MaxPassedLevel_PPK, kMaxLevelNum);
  if (testingLevel != 0) currentLevelNum = std::clamp(testingLevel, 0, kMaxLevelNum);
  // A player who has passed a level before may be shown advertisements from the start;
  // a newcomer not before the first level is passed.
  if (currentLevelNum > 0) Ads::Get().AllowInterstitials();

  CreateSection();
  // The first level of a run takes its theme's fog with its walls and background.
  if (ChangeColor* fog = ChangeColor::Instance()) fog->DoChangeFog(kThemeFadeSec);
  ShowLevelOnHud();
}

void GameMgr::ShowLevelOnHud() {
  if (MenuController* menu = MenuController::Instance()) {
    // The start screen shows what is stored: the total and the level to play, numbered
    // as on the HUD and the level-passed message.
    menu->SetTotalScoreStart(globalScore);
    menu->SetStartLevel(currentLevelNum);
    menu->HUDSetLevel(currentLevelNum);
    menu->SetFloorLevelColor(CurrentSectionColor.WallColor);
    menu->HUDSetLevelProgressMax(static_cast<float>(CurrentLevelData.numOfEnemiesLevel - 1));
  }
}

// ---- generation ---------------------------------------------------------------------

void GameMgr::DrawSection(const Ref<GameObject>& sectionTemplate, int number, float& z) {
  z += kSectionLengthZ;
  DrawnSection drawn;
  drawn.sectionTemplate = sectionTemplate;
  drawn.number = number;
  drawn.z = z;
  course.push_back(drawn);
}

void GameMgr::CreateSection() {
  ++courseSerial;
  ++courseId;
  levelSolvedStarted = false;
  runnerFrom = -1;
  course.clear();
  listSections.clear();  // a course not torn down (never, in play) is left as it stands
  courseColoured = false;
  if (levelsData.empty()) return;
  // Past the configured levels the count goes on, and the configured ones play in turn.
  const int configured = static_cast<int>(levelsData.size());
  LevelData& level = levelsData[static_cast<size_t>(((currentLevelNum % configured) + configured) % configured)];
  CurrentLevelData = level;
  Transform* root = CurrentLevelData.rootSection.Get();
  if (root == nullptr) return;
  float z = CurrentLevelData.posZSectionStart;

  // The whole course is drawn now; its sections are laid below and over the next frames.
  if (CurrentLevelData.randomCreation) {
    int offset = 0;
    if (const Ref<GameObject>& first = CurrentLevelData.sectionFirst.sectionPrefabs) {
      DrawSection(first, 0, z);
      offset = 1;
    }
    // The configured pool keeps the shuffled order.
    std::vector<SectionEnviroment>& pool = level.sectionEnviroments;
    const int count = static_cast<int>(pool.size());
    for (int i = 0; i < count; ++i) {
      std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(Random::Range(0, count))]);
    }
    CurrentLevelData.sectionEnviroments = pool;
    for (int k = 1; count > 0 && k <= CurrentLevelData.numOfSections; ++k) {
      if (const Ref<GameObject>& t = pool[static_cast<size_t>(Random::Range(0, count))].sectionPrefabs) {
        DrawSection(t, k - 1 + offset, z);
      }
    }
  } else {
    int number = 0;
    for (const SectionEnviroment& entry : CurrentLevelData.sectionEnviroments) {
      if (entry.sectionPrefabs) DrawSection(entry.sectionPrefabs, number, z);
      ++number;
    }
  }

  if (const Ref<GameObject>& boss = CurrentLevelData.sectionBoss.sectionPrefabs) {
    DrawSection(boss, 0, z);
    // The number of the section root's children once the boss is attached: one more than
    // the ordinary sections' count, so the boss's number leaves a gap of one.
    course.back().number = root->childCount() + static_cast<int>(course.size());
  }

  // The level's total is the sum of its sections' counts, hidden sections included. An
  // enemy on an object that is inactive inside its template can never be shot, so it is
  // counted by neither. Each template is looked at once.
  std::unordered_map<const GameObject*, std::pair<int, int>> looked;  // enemies, objects
  int enemies = 0;
  for (DrawnSection& drawn : course) {
    const GameObject& t = *drawn.sectionTemplate;
    auto [it, isNew] = looked.try_emplace(&t, 0, 0);
    if (isNew) {
      int objects = 0;
      t.VisitTree(true, [&objects](const GameObject& /*o*/) {
        ++objects;
        return true;
      });
      it->second = {t.GetComponent<SectionData>() != nullptr ? SectionData::CountEnemies(t) : 0, objects};
    }
    drawn.enemies = it->second.first;
    drawn.objects = it->second.second;
    enemies += drawn.enemies;
  }
  CurrentLevelData.numOfEnemiesLevel = enemies;
  numOfCurLevelEnemies = enemies;
  Log::Info("Level ENEMIES:" + std::to_string(CurrentLevelData.numOfEnemiesLevel));
  Log::Info("SECTION --> GENERATED");

  // The last theme of the list is never drawn.
  if (!sectionColors.empty()) {
    const int themes = static_cast<int>(sectionColors.size());
    CurrentSectionColor = sectionColors[static_cast<size_t>(Random::Range(0, themes - 1))];
  }

  // The starting activation first (it lays the sections it shows): a wall whose section
  // starts hidden takes the theme at once, since hiding a section stops its walls' fades
  // after their first step.
  ResetActivation();
  ColourCourse(*root);
  courseColoured = true;
  LayWithinFrameBudget();
  if (sectionsToLay() > 0) StartCoroutine(LayCourse(courseId));
  // A new course is a pause in play: the physics gets back its stock of memory for the
  // bodies this course will wake.
  PhysicsSystem::RefillMemoryStock();
  Ads::Get().LoadInterstitialAd();
}

void GameMgr::LaySection() {
  const size_t index = listSections.size();
  Transform* root = CurrentLevelData.rootSection.Get();
  if (index >= course.size() || root == nullptr) return;
  const DrawnSection& drawn = course[index];
  ObjectsLaidThisFrame() += drawn.objects;
  const GameObject* sectionTemplate = drawn.sectionTemplate.Get();
  if (sectionTemplate == nullptr) {  // its template went away: the place stays empty
    listSections.emplace_back();
    return;
  }
  GameObject& section = world().Instantiate(*sectionTemplate, zeroV3, Quat{1, 0, 0, 0});
  section.SetActive(true);
  section.transform().SetParent(root, true);
  section.transform().SetLocalPosition({0, 0, drawn.z});
  // Laid after the starting activation: hidden until the course ahead reaches it.
  if (courseColoured) section.SetActive(false);
  if (SectionData* data = section.GetComponent<SectionData>()) {
    data->SectionNumber = drawn.number;
    data->InitData();  // counted now: a section hidden until later knows what it holds
    // A copy that counts otherwise than its template (a part that hides itself when it
    // wakes) keeps the level's total true to what can be shot.
    const int change = data->NumOfEnemies - drawn.enemies;
    CurrentLevelData.numOfEnemiesLevel += change;
    numOfCurLevelEnemies += change;
  }
  listSections.emplace_back(section);
  if (courseColoured) ColourWalls(section);
}

void GameMgr::LayThrough(int index) {
  const int last = std::min(index, static_cast<int>(course.size()) - 1);
  while (static_cast<int>(listSections.size()) <= last) LaySection();
}

int& GameMgr::ObjectsLaidThisFrame() {
  const uint64_t frame = world().time().frameCount;
  if (frame != layingFrame) {
    layingFrame = frame;
    objectsLaidInFrame = 0;
  }
  return objectsLaidInFrame;
}

void GameMgr::LayWithinFrameBudget() {
  while (listSections.size() < course.size()) {
    const int laid = ObjectsLaidThisFrame();
    const int cost = course[listSections.size()].objects;
    if (laid > 0 && laid > layingObjectsPerFrame - cost) break;  // at least one section a frame
    LaySection();
  }
}

Routine GameMgr::LayCourse(int id) {
  while (id == courseId && sectionsToLay() > 0) {
    co_await NextFrame{};
    if (id == courseId) LayWithinFrameBudget();
  }
}

int GameMgr::sectionsToLay() const { return static_cast<int>(course.size() - listSections.size()); }

int GameMgr::enemiesToLay() const {
  int enemies = 0;
  for (size_t i = listSections.size(); i < course.size(); ++i) enemies += course[i].enemies;
  return enemies;
}

int GameMgr::EnemiesOf(size_t index) const {
  if (index >= listSections.size()) return index < course.size() ? course[index].enemies : 0;
  const GameObject* section = listSections[index].Get();
  const SectionData* data = section != nullptr ? section->GetComponent<SectionData>() : nullptr;
  return data != nullptr ? data->NumOfEnemies : 0;
}

void GameMgr::ColourCourse(const Transform& root) {
  const SectionColors& theme = CurrentSectionColor;
  // Walls in sections shown now fade in; walls of hidden sections, or inactive inside their
  // template, cannot run a fade and take the colour at once.
  ForEachWall(root.gameObject(), [&theme](SetColor& wall) {
    wall.Color1 = theme.WallColor;
    if (wall.gameObject().activeInHierarchy()) {
      wall.DoChangeColor(kThemeFadeSec);
    } else {
      wall.ChangeColors(theme.WallColor, Color::White());
    }
  });
  if (SetColor* ground = CurrentLevelData.groundSetColor.Get()) {
    ground->Color1 = theme.GroundColor;
    ground->DoChangeColor(kThemeFadeSec);
  }
  if (SetColor* background = CurrentLevelData.backGroundSetColor.Get()) {
    background->Color1 = theme.fogColor;
    background->DoChangeColor(kThemeFadeSec);
  }
}

void GameMgr::ColourWalls(const GameObject& section) {
  const Color wallColor = CurrentSectionColor.WallColor;
  ForEachWall(section, [wallColor](SetColor& wall) {
    wall.Color1 = wallColor;
    wall.ChangeColors(wallColor, Color::White());
  });
}

int GameMgr::LastSectionToShow() const {
  // The runner crosses every section without enemies up to its next stop; the section after
  // that stop is shown too, as the section two ahead is when one is cleared. Sections not
  // laid yet count what their templates hold.
  const int count = static_cast<int>(course.size());
  for (int i = runnerFrom + 1; i < count; ++i) {
    if (EnemiesOf(static_cast<size_t>(i)) > 0) return std::min(i + 1, count - 1);
  }
  return count - 1;
}

int GameMgr::LayCourseToShow() {
  // Laying can change a count (see LaySection), and with it how far the course is shown.
  int last = LastSectionToShow();
  while (last >= static_cast<int>(listSections.size()) && sectionsToLay() > 0) {
    LayThrough(last);
    last = LastSectionToShow();
  }
  return std::min(last, static_cast<int>(listSections.size()) - 1);
}

void GameMgr::ShowCourseAhead() {
  const int last = LayCourseToShow();
  for (int i = runnerFrom + 1; i <= last; ++i) {
    GameObject* section = listSections[static_cast<size_t>(i)].Get();
    if (section != nullptr && !section->isDestroyed()) section->SetActive(true);
  }
}

void GameMgr::ResetActivation() {
  LayThrough(kStartingActiveSections - 1);  // numbered below 3: among the first three
  const int last = LayCourseToShow();
  for (int i = 0; i < static_cast<int>(listSections.size()); ++i) {
    GameObject* section = listSections[static_cast<size_t>(i)].Get();
    if (section == nullptr || section->isDestroyed()) continue;
    SectionData* data = section->GetComponent<SectionData>();
    if (data == nullptr) continue;
    data->SectionActive = false;
    const bool ahead = i >= runnerFrom && i <= last;
    section->SetActive(data->SectionNumber < kStartingActiveSections || ahead);
  }
}

void GameMgr::CountEverySection() {
  for (const Ref<GameObject>& ref : listSections) {
    GameObject* section = ref.Get();
    SectionData* data = section != nullptr && !section->isDestroyed() ? section->GetComponent<SectionData>() : nullptr;
    // A section hidden since it was last counted holds what it held then: a death costs
    // what the runner has seen, not the whole course.
    if (data != nullptr && (section->activeInHierarchy() || data->shownOrHiddenSinceCounted())) data->InitData();
  }
}

// ---- scoring and the level flow -----------------------------------------------------

void GameMgr::SetScore(int score) {
  curScore = AddScore(curScore, score);
  if (MenuController* menu = MenuController::Instance()) menu->UpdateHudScore(AddScore(curScore, globalScore));
}

void GameMgr::EnemyKilled(bool /*bossIsDead*/) {
  SetScore(kKillPoints);
  ShowGainOverPlayer("+50");

  // A dying enemy that no count includes (not tagged "Enemy") scores but counts for nothing.
  const EnemyScript* dying = EnemyScript::Dying();
  if (dying != nullptr && !dying->CompareTag("Enemy")) return;
  CurrentLevelData.numOfEnemiesLevel -= 1;
  SectionData* current = CurrentSectionData.Get();
  // A kill counts for the section the enemy stands in: the ray and the blasts reach enemies
  // of sections ahead, and counting those here would send the runner past standing enemies.
  SectionData* own = dying != nullptr ? dying->MySection() : nullptr;
  SectionData* counted = own != nullptr ? own : current;
  if (counted != nullptr) counted->NumOfEnemies -= 1;

  if (counted != nullptr && counted->NumOfEnemies <= 0 && CurrentLevelData.numOfEnemiesLevel >= 1) {
    if (counted == current) {
      if (PlayerCtrl* player = PlayerCtrl::Instance()) player->RunAgain();
    }
    // The cleared section, or one ahead cleared from behind, will be crossed without a stop:
    // the course up to the next stop and one section beyond it comes into view.
    ShowCourseAhead();
  }

  if (CurrentLevelData.numOfEnemiesLevel <= 0 && !levelSolvedStarted) {
    levelSolvedStarted = true;
    StartCoroutine(LevelSolved());
  }
  UpdateLevelProgress();
}

void GameMgr::UpdateLevelProgress() {
  MenuController* menu = MenuController::Instance();
  if (menu == nullptr) return;
  // With a maximum of the total − 1 the bar shows the kills, full while one enemy is left.
  const Slider* bar = menu->hudLevelProgress.Get();
  const float maximum = bar != nullptr ? bar->maxValue() : 0;
  menu->HUDUpdateLevelProgress(maximum - static_cast<float>(CurrentLevelData.numOfEnemiesLevel - 1));
}

Routine GameMgr::LevelSolved() {
  SaveData();
  co_await WaitForSeconds{1.5f};
  if (PlayerCtrl* player = PlayerCtrl::Instance()) player->PlayHappyAnim();
  co_await WaitForSeconds{1.5f};
  StartCoroutine(ShowAds(0));
  // An advertisement holds the game (no game time passes while it shows); the message
  // comes once it is gone, so the player sees it for its whole time.
  while (Ads::Get().isShowingInterstitial()) co_await NextFrame{};
  if (MenuController* menu = MenuController::Instance()) menu->ShowLevelPassMenu(currentLevelNum);
  OnLevelSolved.Raise();
  for (const Ref<GameObject>& ref : listSections) {
    if (GameObject* section = ref.Get()) world().Destroy(*section);
  }
  listSections.clear();
  course.clear();  // sections still to lay (none holding enemies) are not laid
  ++courseSerial;
  ++courseId;
  co_await WaitForSeconds{1.5f};
  PrepareNewLevel();
}

void GameMgr::SaveData() {
  curScore = AddScore(curScore, kLevelBonusPoints);
  {
    // One save: a total counted without the level it came from would be counted again when
    // the level is replayed. The level's points are added to the total the file holds now
    // and the higher level kept, so a second copy of the game playing from the same folder
    // neither loses this copy's points nor takes its level back.
    Prefs::Batch save;
    globalScore = Prefs::AddToInt(GlobalScore_PPK, curScore, 0, kMaxGlobalScore);
    Prefs::RaiseInt(MaxPassedLevel_PPK, std::min(currentLevelNum, kMaxLevelNum - 1) + 1, 0, kMaxLevelNum);
  }
  if (MenuController* menu = MenuController::Instance()) menu->UpdateHudScore(globalScore);
  ShowGainOverPlayer("100");
  Ads::Get().AllowInterstitials();
}

void GameMgr::PrepareNewLevel() {
  currentLevelNum = std::min(currentLevelNum, kMaxLevelNum - 1) + 1;
  CreateSection();
  if (ChangeColor* fog = ChangeColor::Instance()) fog->DoChangeFog(kNewLevelFogFadeSec);
  ShowLevelOnHud();
  curScore = 0;
}

void GameMgr::PlayerDied(bool obj) {
  if (obj) {
    // The course starts again: every section counts all its enemies, hidden ones too, and a
    // walk over the passed sections ends.
    CountEverySection();
    ++courseSerial;
  } else {
    runnerFrom = -1;  // standing at the start
  }
  curScore = 0;
  if (MenuController* menu = MenuController::Instance()) menu->UpdateHudScore(globalScore);
  // Between a solved level's teardown and the next course there is nothing to count.
  if (!listSections.empty()) CurrentLevelData.numOfEnemiesLevel = numOfCurLevelEnemies;
  UpdateLevelProgress();
  if (showAdsCount >= kDeathsPerAdvert) {
    showAdsCount = 0;
    StartCoroutine(ShowAds(1));
  } else {
    showAdsCount += 1;
  }
}

Routine GameMgr::ShowAds(float delay) {
  if (delay > 0) co_await WaitForSeconds{delay};
  AdService& ads = Ads::Get();
  if (ads.IsInterstitialAdReady()) ads.ShowInterstitialAd();
  ads.LoadInterstitialAd();
  co_await NextFrame{};
}

void GameMgr::EnteredSection() {
  const SectionData* current = CurrentSectionData.Get();
  if (current != nullptr && current->CompareTag("BossSection")) {
    if (MenuController* menu = MenuController::Instance()) {
      menu->BossCanvasShow(true);
      menu->BossInitLives(current->BossLives);
    }
  }
  for (size_t i = 0; i < listSections.size(); ++i) {
    if (current != nullptr && listSections[i].Get() == &current->gameObject()) runnerFrom = static_cast<int>(i);
  }
  StartCoroutine(ResetAllSectionParts());
}

Routine GameMgr::ResetAllSectionParts() {
  // The walk ends as soon as the course it walks is torn down or replaced.
  const int serial = courseSerial;
  co_await NextFrame{};
  for (size_t i = 0; serial == courseSerial && i < listSections.size(); ++i) {
    const Ref<GameObject> ref = listSections[i];
    const SectionData* current = CurrentSectionData.Get();
    GameObject* section = ref.Get();
    SectionData* data = section != nullptr ? section->GetComponent<SectionData>() : nullptr;
    if (current == nullptr) break;
    if (data == nullptr || data->SectionNumber < 1 || data->SectionNumber >= current->SectionNumber) continue;
    // A section hidden already was restored when it was hidden.
    if (!section->activeSelf()) continue;
    {
      Scratch<ResetMyParts*> parts;
      section->GetComponentsInChildren(*parts, true);
      for (ResetMyParts* p : *parts) p->ResetBomb();
      Scratch<ExlpodeMe*> bombs;
      section->GetComponentsInChildren(*bombs, true);
      for (ExlpodeMe* bomb : *bombs) bomb->ResetBomb();
    }
    data->SectionActive = false;
    data->InitData();
    co_await WaitForSeconds{0.5f};
    if (serial != courseSerial) break;
    if (GameObject* still = ref.Get(); still != nullptr && !still->isDestroyed()) still->SetActive(false);
  }
}

}  // namespace qd
