#pragma once
// Teaches the aim on the first level of a fresh save: a short prompt for the step of the
// aim cycle that comes next (start the sideways sweep; freeze it; freeze the up-and-down
// sweep; lift to fire), shown while that step is next and gone once it is done. After the
// player's first shot that fires at a marked part, the hint is off for good: the
// preference store keeps AimHintDone_PPK. The prompt shows over play only: never over the
// character, settings or reward screen.
//
// Every release that fires at nothing marked shows the "missed" message for a moment, on
// every level. Neither text takes presses.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace qd {

class Text;

class AimHint final : public Component {
  QD_COMPONENT(AimHint)

 public:
  static constexpr std::string_view AimHintDone_PPK = "AimHintDone";

  Ref<Text> prompt;                  // the prompt of the next step
  Ref<Text> missed;                  // the message after a miss
  std::vector<std::string> prompts;  // one per press of the cycle, then the one for the release
  float missedSec = 1.5f;            // seconds of scaled time the "missed" message stays

  static void DescribeFields(FieldList<AimHint>& f);

  // The prompt shown now: -1 for none, else its index in `prompts`.
  [[nodiscard]] int shownStep() const { return shownStep_; }
  [[nodiscard]] bool teaching() const { return teaching_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void PlayerMissed();
  void Show(int step);
  Routine HideMissedLater();

  bool decided_ = false;
  bool teaching_ = false;
  int shownStep_ = -1;
};

}  // namespace qd
