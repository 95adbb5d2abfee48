#pragma once
// A heal or damage zone: while an object of the player layer (9) stays in the trigger
// volume, every `ticTime` seconds of physics steps it shows a random number from 0 to
// value − 1 over that object, "+n" (heal) and/or "-n" (damage). It changes no health.
//
// The timer gathers the step length while it is below ticTime; the step that finds it at
// or above ticTime shows the texts and starts the count again from 0. One timer per zone,
// shared by everything staying in it.
#include "engine/core/component.h"

namespace qd {

class OnTrigger final : public Component {
  QD_COMPONENT(OnTrigger)

 public:
  static constexpr int playerLayer = 9;

  static void DescribeFields(FieldList<OnTrigger>& f);

  void OnTriggerStay(Collider& other) override;

  [[nodiscard]] float elapsed() const { return timer; }

 private:
  float ticTime = 0.25f;  // seconds
  int value = 0;
  bool heal = false;
  bool damage = false;
  float timer = 0;
};

}  // namespace qd
