/*
 * Translates kills, misses and deaths into calls on the menu controller. Each kill goes to the
 * fever meter at once; kills made in a dead-eye are also counted and held until Update sees the
 * dead-eye end, so that one text covers them all. The subscriptions last from OnEnable to
 * OnDisable.
 */
#include "game/ui/ComboFever.h"

#include <algorithm>

#include "game/enemies/EnemyScript.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/MenuController.h"

namespace qd {

void ComboFever::OnEnable() {
  EnemyScript::OnEnemyDead.Add<&ComboFever::EnemyDied>(this);
  PlayerCtrl::OnPlayerMissedTarget.Add<&ComboFever::Missed>(this);
  PlayerCtrl::OnPlayerDead.Add<&ComboFever::PlayerDied>(this);
  MenuController::OnFeverReached.Add<&ComboFever::FeverReached>(this);
}

void ComboFever::OnDisable() {
  EnemyScript::OnEnemyDead.Remove<&ComboFever::EnemyDied>(this);
  PlayerCtrl::OnPlayerMissedTarget.Remove<&ComboFever::Missed>(this);
  PlayerCtrl::OnPlayerDead.Remove<&ComboFever::PlayerDied>(this);
  MenuController::OnFeverReached.Remove<&ComboFever::FeverReached>(this);
}

void ComboFever::Update() {
  // Only while a dead-eye has downed someone: is it over?
  if (deadEyeKills_ == 0) return;
  const PlayerCtrl* player = shooter_.Get();
  // A player that is gone counts as a finished dead-eye.
  if (player != nullptr && player->deadeye) return;
  const int kills = deadEyeKills_;
  // Reset before the checks below, so a count that earns no text is dropped and not tried again
  // next frame.
  deadEyeKills_ = 0;
  MenuController* menu = MenuController::Instance();
  if (menu == nullptr || kills < 2 || menu->MotivationString.empty()) return;
  const size_t last = menu->MotivationString.size() - 1;
  // With three texts, 2 kills take index 0 and 4 take index 2; 7 would take 5 and is held to 2.
  // The check for an empty list above keeps size() - 1 from wrapping round.
  menu->ShowCombo(menu->MotivationString[std::min(static_cast<size_t>(kills - 2), last)], 0);
}

void ComboFever::EnemyDied(bool /*boss*/) {
  if (PlayerCtrl* player = PlayerCtrl::Instance(); player != nullptr && player->deadeye) {
    shooter_ = player;
    ++deadEyeKills_;
  }
  if (MenuController* menu = MenuController::Instance()) menu->UpdateFever();
}

void ComboFever::Missed() {
  if (MenuController* menu = MenuController::Instance()) menu->ClearFever(0);
}

void ComboFever::PlayerDied(bool dead) {
  if (dead) Missed();
}

void ComboFever::FeverReached() {
  if (MenuController* menu = MenuController::Instance()) menu->ClearFever(kFeverShownSec);
}

}  // namespace qd
