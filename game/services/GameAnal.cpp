/*
 * Turns two game events into analytics progression events. OnEnable and OnDisable add and remove
 * the same two handlers, so a disabled component reports nothing. Both handlers go through
 * SendProgression, which reads the level number and score at the time of the call. Awake sets the
 * data-use permission before it may start the SDK.
 */
#include "game/services/GameAnal.h"

#include <charconv>

#include "engine/core/prefs.h"
#include "engine/services/analytics.h"
#include "game/flow/GameMgr.h"
#include "game/player/PlayerCtrl.h"
#include "game/services/GPDR.h"

namespace qd {

void GameAnal::Awake() {
  // A missing preference reads as 0, so no answer yet counts as a no.
  const bool allowed = Prefs::GetInt(GPDR::AnalyticsKey, 0) != 0;
  AnalyticsSdk& sdk = Analytics::Get();
  // The stored answer governs even an SDK that something else started.
  sdk.SetDataUseAllowed(allowed);
  if (allowed) sdk.Initialize();
}

void GameAnal::OnEnable() {
  GameMgr::OnLevelSolved.Add<&GameAnal::LevelSolved>(this);
  PlayerCtrl::OnPlayerReseted.Add<&GameAnal::PlayerStart>(this);
}

void GameAnal::OnDisable() {
  GameMgr::OnLevelSolved.Remove<&GameAnal::LevelSolved>(this);
  PlayerCtrl::OnPlayerReseted.Remove<&GameAnal::PlayerStart>(this);
}

void GameAnal::LevelSolved() { SendProgression(ProgressionStatus::Complete); }

void GameAnal::PlayerStart() { SendProgression(ProgressionStatus::Start); }

void GameAnal::SendProgression(ProgressionStatus status) {
  const GameMgr* level = GameMgr::Instance();
  if (level == nullptr) return;  // the lookup has logged the missing GameMgr
  char digits[16];
  // to_chars writes no terminator, so the end pointer bounds the digits: level 12 gives "Level
  // 12".
  const auto end = std::to_chars(digits, digits + sizeof digits, GameMgr::CurrentLevelNum()).ptr;
  progressionName_.assign("Level ");
  progressionName_.append(digits, end);
  Analytics::Get().NewProgressionEvent(status, progressionName_, level->curScore);
}

}  // namespace qd
