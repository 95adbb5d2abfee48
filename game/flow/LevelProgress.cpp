#include "game/flow/LevelProgress.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace qd {

namespace {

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

}  // namespace

int LevelProgress::AddScore(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, -kMaxGlobalScore, kMaxGlobalScore));
}

int LevelProgress::NextLevel(int levelNum) { return std::min(levelNum, kMaxLevelNum - 1) + 1; }

void LevelProgress::LoadTotal() { globalScore_ = ReadSaved(GlobalScore_PPK, kMaxGlobalScore); }

int LevelProgress::LoadLevel(int testingLevel) const {
  // Raised, not set: another copy of the game may have saved a level since this one started.
  if (!Prefs::HasKey(MaxPassedLevel_PPK)) Prefs::RaiseInt(MaxPassedLevel_PPK, 0, 0, kMaxLevelNum);
  const int stored = ReadSaved(MaxPassedLevel_PPK, kMaxLevelNum);
  return testingLevel != 0 ? std::clamp(testingLevel, 0, kMaxLevelNum) : stored;
}

void LevelProgress::SaveSolved(int levelScore, int levelNum) {
  // One save: a total counted without the level it came from would be counted again when
  // the level is replayed. The level's points are added to the total the file holds now
  // and the higher level kept, so a second copy of the game playing from the same folder
  // neither loses this copy's points nor takes its level back.
  Prefs::Batch save;
  globalScore_ = Prefs::AddToInt(GlobalScore_PPK, levelScore, 0, kMaxGlobalScore);
  Prefs::RaiseInt(MaxPassedLevel_PPK, NextLevel(levelNum), 0, kMaxLevelNum);
}

}  // namespace qd
