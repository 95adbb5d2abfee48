#pragma once
// The keys of the player's progress in the preference store, for every folder that reads it.
#include <string_view>

namespace qd {

inline constexpr std::string_view kGlobalScoreKey = "GlobalScore";        // total of solved levels
inline constexpr std::string_view kMaxPassedLevelKey = "MaxPassedLevel";  // the level to play
// The saved total stays within ±this, so no sum of scores can overflow.
inline constexpr int kMaxGlobalScore = 2'000'000'000;

}  // namespace qd
