#pragma once
// What the player has won and where the player stands: the total score of every solved
// level and the level to play, read from the preference store at start-up and saved when
// a level is solved. Owned by GameMgr.
#include <string_view>

#include "game/core/SaveKeys.h"

namespace qd {

class LevelProgress {
 public:
  static constexpr std::string_view MaxPassedLevel_PPK = kMaxPassedLevelKey;
  static constexpr std::string_view GlobalScore_PPK = kGlobalScoreKey;
  // The saved numbers stay in these ranges, so no sum or next level can overflow.
  static constexpr int kMaxGlobalScore = qd::kMaxGlobalScore;
  static constexpr int kMaxLevelNum = 1'000'000;

  // a + b, held to ±kMaxGlobalScore.
  [[nodiscard]] static int AddScore(int a, int b);
  // The level after `levelNum`, held below kMaxLevelNum.
  [[nodiscard]] static int NextLevel(int levelNum);

  // The stored total (0 when missing; clamped with a message when out of range).
  void LoadTotal();
  // The level to play: `testingLevel` when it is not 0, else the stored one ("MaxPassedLevel"
  // is written as 0 when missing).
  [[nodiscard]] int LoadLevel(int testingLevel) const;
  // Level `levelNum` is solved with `levelScore` points: they are added to the total the
  // store holds now and the next level is kept if higher, in one save.
  void SaveSolved(int levelScore, int levelNum);

  [[nodiscard]] int total() const { return globalScore_; }

 private:
  int globalScore_ = 0;  // total of all solved levels
};

}  // namespace qd
