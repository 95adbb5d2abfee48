#include "game/ui/AimHint.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/GameMgr.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/MenuController.h"

namespace qd {

void AimHint::DescribeFields(FieldList<AimHint>& f) {
  f.Add("prompt", &AimHint::prompt)
      .Add("missed", &AimHint::missed)
      .Add("prompts", &AimHint::prompts)
      .Add("missedSec", &AimHint::missedSec)
      .Limit(0, 60);
}

void AimHint::OnEnable() { PlayerCtrl::OnPlayerMissedTarget.Add<&AimHint::PlayerMissed>(this); }

void AimHint::OnDisable() { PlayerCtrl::OnPlayerMissedTarget.Remove<&AimHint::PlayerMissed>(this); }

void AimHint::Start() {
  if (Text* t = missed.Get()) t->SetEnabled(false);
  shownStep_ = 0;  // so that Show(-1) below hides the prompt whatever the scene left on
  Show(-1);
}

void AimHint::Update() {
  if (!decided_) {
    // In the first frame, when the level flow has read the saved level.
    decided_ = true;
    teaching_ = GameMgr::CurrentLevelNum() == 0 && Prefs::GetInt(AimHintDone_PPK, 0) == 0;
  }
  if (!teaching_) return;
  const PlayerCtrl* player = PlayerCtrl::Instance();
  if (player == nullptr) return;
  if (player->deadeye) {
    // The first shot at a marked part: the player has the loop.
    teaching_ = false;
    Prefs::SetInt(AimHintDone_PPK, 1);
    Show(-1);
    return;
  }
  int step = -1;
  // Over play only: a screen opened over the game (the character, the settings) hides it.
  const MenuController* menu = MenuController::Instance();
  const bool overPlay = menu == nullptr || !menu->ScreenOverPlayUp();
  if (overPlay && !player->isDead() && player->moveSpeed <= 0) step = player->aiming ? player->tapCount() : 0;
  if (step >= static_cast<int>(prompts.size())) step = static_cast<int>(prompts.size()) - 1;
  Show(step);
}

void AimHint::PlayerMissed() {
  Text* t = missed.Get();
  if (t == nullptr) return;
  t->SetEnabled(true);
  StopAllCoroutines();
  StartCoroutine(HideMissedLater());
}

Routine AimHint::HideMissedLater() {
  co_await WaitForSeconds(missedSec);
  if (Text* t = missed.Get()) t->SetEnabled(false);
}

void AimHint::Show(int step) {
  if (step == shownStep_) return;
  shownStep_ = step;
  Text* t = prompt.Get();
  if (t == nullptr) return;
  t->SetEnabled(step >= 0);
  if (step >= 0) t->text = prompts[static_cast<size_t>(step)];
}

}  // namespace qd
