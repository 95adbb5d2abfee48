#pragma once
// The level: its configuration and records, scoring and kills, the player's stops and
// deaths, solving, and the next level. A scene singleton (GameMgr::Instance()). It owns
// the parts that do one job each: the course (CourseBuilder), the saved progress
// (LevelProgress) and the pacing of interstitial advertisements (AdPacing).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "game/flow/AdPacing.h"
#include "game/flow/CourseBuilder.h"
#include "game/flow/LevelProgress.h"
#include "game/core/GameEvents.h"
#include "game/core/MySingleton.h"
#include "game/flow/SectionData.h"

namespace qd {

class SetColor;

// One section template (a single template despite the plural).
struct SectionEnviroment {
  Ref<GameObject> sectionPrefabs;

  static constexpr std::string_view TypeName() { return "SectionEnviroment"; }
  static void DescribeFields(FieldList<SectionEnviroment>& f);
};

// One colour theme.
struct SectionColors {
  Color fogColor;     // background and fog
  Color WallColor;    // static walls
  Color GroundColor;  // ground

  static constexpr std::string_view TypeName() { return "SectionColors"; }
  static void DescribeFields(FieldList<SectionColors>& f);
};

// One level of the game.
struct LevelData {
  Ref<Transform> rootSection;         // placed sections become its children; local +Z is the course
  Ref<SetColor> backGroundSetColor;   // colour setter of the background
  Ref<SetColor> groundSetColor;       // colour setter of the ground
  bool randomCreation = false;        // true: sections drawn from the pool; false: fixed order
  int numOfSections = 0;              // random course: how many sections are drawn
  float posZSectionStart = 0;         // local Z before the first section (it stands 15 further)
  int numOfEnemiesLevel = 0;          // run-time counter, not a setting: enemies left in the level
  SectionEnviroment sectionFirst;     // random course: the opening section (may be empty)
  std::vector<SectionEnviroment> sectionEnviroments;  // random: the pool; fixed: the course
  SectionEnviroment sectionBoss;      // always last

  static constexpr std::string_view TypeName() { return "LevelData"; }
  static void DescribeFields(FieldList<LevelData>& f);
};

// It tells the interface what changed through its events (LevelEvents).
class GameMgr final : public MySingleton<GameMgr>, public LevelEvents {
  QD_COMPONENT(GameMgr)

 public:
  static constexpr std::string_view MaxPassedLevel_PPK = LevelProgress::MaxPassedLevel_PPK;
  static constexpr std::string_view GlobalScore_PPK = LevelProgress::GlobalScore_PPK;

  int testingLevel = 0;            // a level number to play instead of the stored one; 0: off
  bool deletePlayerPrefs = false;  // erase the whole preference store at start-up
  std::vector<SectionColors> sectionColors;  // the colour themes
  std::vector<LevelData> levelsData;         // the levels, by level number from 0

  LevelData CurrentLevelData;        // copy of the current level's record; holds the live counter
  SectionColors CurrentSectionColor;  // the current level's theme
  int curScore = 0;                  // score of the current level
  // Objects copied per frame while the course is laid (at least one section a frame); the
  // sections shown at the start are laid in the level's first frame whatever they hold.
  // Not a content setting. 600 is about 2 ms here (bench/README.md), and holds each of the
  // game's own levels, so those are laid whole in their first frame.
  int layingObjectsPerFrame = 600;

  static void DescribeFields(FieldList<GameMgr>& f);
  // What the loaded configuration must hold for its levels to be winnable.
  static void CheckContent(const GameMgr& mgr, ContentProblems& problems);

  // The level being played. It keeps counting past the configured levels; the level
  // played then is taken from the configured ones in turn.
  [[nodiscard]] static int CurrentLevelNum() { return currentLevelNum; }
  // The section in which the player last stopped (SectionData::Current()), written and read
  // like a reference: `CurrentSectionData = section`, `CurrentSectionData.Get()`.
  struct StoppedSection {
    StoppedSection& operator=(SectionData* section) {
      SectionData::SetCurrent(section);
      return *this;
    }
    [[nodiscard]] SectionData* Get() const { return SectionData::Current(); }
  };
  static inline StoppedSection CurrentSectionData;

  // Adds points to the level score and shows the new sum.
  void SetScore(int score);
  // Builds the next level.
  void PrepareNewLevel();
  // The level bonus and the saving of the total score and the next level.
  void SaveData();
  // Sections numbered 0 to 2 active, the others hidden; none engaged. The course the
  // runner will cross before its next stop, and the section after that stop, stay shown.
  void ResetActivation();
  // Sections of the current course not laid yet, and the enemies their templates hold
  // (what they will count once laid). 0 and 0 once the course is laid.
  [[nodiscard]] int sectionsToLay() const { return builder.sectionsToLay(); }
  // The level's last enemy is down: it is being solved, until the next level is built.
  [[nodiscard]] bool levelWon() const { return levelSolvedStarted; }
  // Deaths and resets counted toward the next advertisement.
  [[nodiscard]] int adPacingCount() const { return ads.count(); }
  [[nodiscard]] int enemiesToLay() const { return builder.enemiesToLay(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void CreateSection();
  void EnemyKilled(bool bossIsDead);
  void PlayerDied(bool obj);
  void EnteredSection();
  void PartScored(int points) { SetScore(points); }
  void SetLevelWon(bool won);
  void UpdateLevelProgress();
  void ShowLevelOnHud();
  Routine LevelSolved();

  static inline int currentLevelNum = 0;

  int DeviceMinMem = 1024;  // graphics memory (megabytes) below which shadows are switched off
  CourseBuilder builder{*this};
  LevelProgress progress;
  AdPacing ads{*this};
  bool levelSolvedStarted = false;  // the current level's solved routine is under way
};

}  // namespace qd
