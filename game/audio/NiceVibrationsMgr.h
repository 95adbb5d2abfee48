#pragma once
// The game's haptic feedback, a scene singleton (NiceVibrationsMgr::Instance()). Each
// trigger makes exactly one call into the device's haptics and returns at once: nothing
// is queued, limited or remembered. The game plays a selection tick on aim presses and
// before each shot, a success pulse at each shot and a failure pattern at the player's
// death; the other triggers are there for the scene (controls can call them by name).
//
// The typed triggers pass the device these kinds (codes as HapticType):
//   0 selection, 1 success, 2 warning, 3 failure, 4 light, 5 medium, 6 heavy impact.
// With no fallback: a device without typed patterns plays nothing for them. While the
// player has switched haptics off (GameSettings) no trigger calls the device at all.
#include "game/core/MySingleton.h"

namespace qd {

class NiceVibrationsMgr : public MySingleton<NiceVibrationsMgr> {
  QD_COMPONENT(NiceVibrationsMgr)

 public:
  // The triggers, callable by name (SendMessage, animation events, controls).
  static void DescribeFields(FieldList<NiceVibrationsMgr>& f);

  // Overridable, so a scene can swap in other feedback.
  virtual void TriggerDefault();  // the device's plain vibration
  virtual void TriggerVibrate();  // the haptics' plain vibration
  virtual void TriggerSelection();
  virtual void TriggerSuccess();
  virtual void TriggerWarning();
  virtual void TriggerFailure();
  virtual void TriggerLightImpact();
  virtual void TriggerMediumImpact();
  virtual void TriggerHeavyImpact();
};

}  // namespace qd
