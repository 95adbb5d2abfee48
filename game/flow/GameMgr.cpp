#include "game/flow/GameMgr.h"

#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_settings.h"
#include "engine/services/ads.h"
#include "engine/services/ads_system.h"
#include "game/effects/ChangeColor.h"
#include "game/effects/SetColor.h"  // the level records name colour setters
#include "game/enemies/EnemyScript.h"
#include "game/flow/LevelConfigCheck.h"
#include "game/flow/SectionStop.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

namespace {

constexpr int kKillPoints = 50;
constexpr int kLevelBonusPoints = 100;
constexpr float kThemeFadeSec = 0.5f;  // the first level's fog, with its walls and background
constexpr float kNewLevelFogFadeSec = 2.0f;
// Sections of one course. Laying and playing one costs the same per section however long
// it is (bench/README.md); what is left to bound is memory: every section of the course is
// kept from its laying to the level's end, about 100 KB each.
constexpr int kMaxSections = 1000;

// A rising score text over the player.
void ShowGainOverPlayer(std::string_view text) {
  const PlayerCtrl* player = PlayerCtrl::Instance();
  if (player != nullptr) FloatingTextEvents::OnTextAsked.Raise(0, player->transform().position(), text);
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
      .Limit(0, LevelProgress::kMaxLevelNum)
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
  EnemyScript::OnPartScored.Add<&GameMgr::PartScored>(this);
  PlayerCtrl::OnRunFromStart.Add<&GameMgr::ResetActivation>(this);
}

void GameMgr::OnDisable() {
  EnemyScript::OnEnemyDead.Remove<&GameMgr::EnemyKilled>(this);
  PlayerCtrl::OnPlayerDead.Remove<&GameMgr::PlayerDied>(this);
  SectionStop::OnEnteredSection.Remove<&GameMgr::EnteredSection>(this);
  EnemyScript::OnPartScored.Remove<&GameMgr::PartScored>(this);
  PlayerCtrl::OnRunFromStart.Remove<&GameMgr::ResetActivation>(this);
}

void GameMgr::Start() {
  AdsSystem::Of(world());  // the advertising service runs on this world's frames
  if (deletePlayerPrefs) Prefs::DeleteAll();
  if (SystemInfo::graphicsMemorySize() < DeviceMinMem) QualitySettings::shadowDistance = 0;

  progress.LoadTotal();
  curScore = 0;
  OnScoreShown.Raise(progress.total());
  currentLevelNum = progress.LoadLevel(testingLevel);
  AdPacing::StartedAt(currentLevelNum);

  CreateSection();
  // The first level of a run takes its theme's fog with its walls and background.
  if (ChangeColor* fog = ChangeColor::Instance()) fog->DoChangeFog(kThemeFadeSec);
  ShowLevelOnHud();
}

void GameMgr::ShowLevelOnHud() {
  LevelShown shown;
  shown.levelNum = currentLevelNum;
  shown.totalScore = progress.total();
  shown.wallColor = CurrentSectionColor.WallColor;
  shown.progressMax = static_cast<float>(CurrentLevelData.numOfEnemiesLevel - 1);
  OnLevelShown.Raise(shown);
}

// ---- the course ---------------------------------------------------------------------

void GameMgr::SetLevelWon(bool won) {
  if (levelSolvedStarted == won) return;
  levelSolvedStarted = won;
  OnLevelWon.Raise(won);
}

void GameMgr::CreateSection() {
  SetLevelWon(false);
  if (!builder.Build(currentLevelNum)) return;
  // A new course is a pause in play: the physics gets back its stock of memory for the
  // bodies this course will wake.
  PhysicsSystem::RefillMemoryStock();
  AdPacing::CourseBuilt();
}

void GameMgr::ResetActivation() { builder.ResetActivation(); }

// ---- scoring and the level flow -----------------------------------------------------

void GameMgr::SetScore(int score) {
  curScore = LevelProgress::AddScore(curScore, score);
  OnScoreShown.Raise(LevelProgress::AddScore(curScore, progress.total()));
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
  SectionData* own = dying != nullptr ? dynamic_cast<SectionData*>(dying->MySection()) : nullptr;
  SectionData* counted = own != nullptr ? own : current;
  if (counted != nullptr) counted->NumOfEnemies -= 1;

  if (counted != nullptr && counted->NumOfEnemies <= 0 && CurrentLevelData.numOfEnemiesLevel >= 1) {
    if (counted == current) {
      if (PlayerCtrl* player = PlayerCtrl::Instance()) player->RunAgain();
    }
    // The cleared section, or one ahead cleared from behind, will be crossed without a stop:
    // the course up to the next stop and one section beyond it comes into view.
    builder.ShowCourseAhead();
  }

  if (CurrentLevelData.numOfEnemiesLevel <= 0 && !levelSolvedStarted) {
    SetLevelWon(true);
    StartCoroutine(LevelSolved());
  }
  UpdateLevelProgress();
}

void GameMgr::UpdateLevelProgress() { OnEnemiesLeft.Raise(CurrentLevelData.numOfEnemiesLevel); }

Routine GameMgr::LevelSolved() {
  SaveData();
  co_await WaitForSeconds{1.5f};
  if (PlayerCtrl* player = PlayerCtrl::Instance()) player->PlayHappyAnim();
  co_await WaitForSeconds{1.5f};
  StartCoroutine(ads.ShowAds(0));
  // An advertisement holds the game (no game time passes while it shows); the message
  // comes once it is gone, so the player sees it for its whole time.
  while (Ads::Get().isShowingInterstitial()) co_await NextFrame{};
  OnLevelPassed.Raise(currentLevelNum);
  OnLevelSolved.Raise();
  builder.TearDown();
  co_await WaitForSeconds{1.5f};
  PrepareNewLevel();
}

void GameMgr::SaveData() {
  curScore = LevelProgress::AddScore(curScore, kLevelBonusPoints);
  progress.SaveSolved(curScore, currentLevelNum);
  OnScoreShown.Raise(progress.total());
  ShowGainOverPlayer("100");
  AdPacing::LevelSaved();
}

void GameMgr::PrepareNewLevel() {
  currentLevelNum = LevelProgress::NextLevel(currentLevelNum);
  CreateSection();
  if (ChangeColor* fog = ChangeColor::Instance()) fog->DoChangeFog(kNewLevelFogFadeSec);
  ShowLevelOnHud();
  curScore = 0;
}

void GameMgr::PlayerDied(bool obj) {
  if (obj) {
    // The course starts again: every section counts all its enemies, hidden ones too, and a
    // walk over the passed sections ends.
    builder.RecountAfterDeath();
  } else {
    builder.RunnerAtStart();
  }
  curScore = 0;
  OnScoreShown.Raise(progress.total());
  // Between a solved level's teardown and the next course there is nothing to count.
  if (!builder.empty()) CurrentLevelData.numOfEnemiesLevel = builder.levelTotal();
  UpdateLevelProgress();
  ads.CountDeathOrReset();
}

void GameMgr::EnteredSection() {
  const SectionData* current = CurrentSectionData.Get();
  if (current != nullptr && current->CompareTag("BossSection")) {
    OnBossSectionEntered.Raise(current->BossLives);
  }
  if (current != nullptr) builder.RunnerStoppedAt(current->gameObject());
  StartCoroutine(builder.RestorePassedSections());
}

}  // namespace qd
