#pragma once
// Lights the fever meter and shows combo texts from the player's real play, through the
// menu controller (MenuController::UpdateFever, ShowCombo):
//   - every kill lights the next pip; a miss or a death clears the meter, so the pips count
//     the kills in a row without a miss; the third one is fever (OnFeverReached): the full
//     meter stays lit for 1.5 s, then clears for the next streak;
//   - a dead-eye that downs two or more enemies shows a combo text: the controller's
//     MotivationString entry for the count (the first for two, the next for three, ...,
//     the last one for any more).
// It sits beside the MenuController of the scene and keeps no state across scenes.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qd {

class PlayerCtrl;

class ComboFever final : public Component {
  QD_COMPONENT(ComboFever)

 public:
  static constexpr float kFeverShownSec = 1.5f;  // scaled seconds the full meter stays lit

  static void DescribeFields(FieldList<ComboFever>& f) { (void)f; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;  // after a dead-eye's kills: has it ended?

  [[nodiscard]] int killsThisDeadEye() const { return deadEyeKills_; }

 private:
  void EnemyDied(bool boss);
  void Missed();
  void PlayerDied(bool dead);
  void FeverReached();

  Ref<PlayerCtrl> shooter_;  // the player whose dead-eye is counted
  int deadEyeKills_ = 0;      // kills of the running dead-eye
};

}  // namespace qd
