/*
 * Passes each trigger straight on to the device's haptics through two small helpers, one for typed
 * patterns and one for the plain vibration. Both ask GameSettings at the moment of the call, so a
 * changed switch counts from the next trigger on.
 */
#include "game/audio/NiceVibrationsMgr.h"

#include "engine/services/haptics.h"
#include "game/audio/GameSettings.h"

namespace qd {

void NiceVibrationsMgr::DescribeFields(FieldList<NiceVibrationsMgr>& f) {
  // Callers by name find the triggers through these strings, so renaming one breaks them although
  // the code still compiles.
  f.Method("TriggerDefault", &NiceVibrationsMgr::TriggerDefault)
      .Method("TriggerVibrate", &NiceVibrationsMgr::TriggerVibrate)
      .Method("TriggerSelection", &NiceVibrationsMgr::TriggerSelection)
      .Method("TriggerSuccess", &NiceVibrationsMgr::TriggerSuccess)
      .Method("TriggerWarning", &NiceVibrationsMgr::TriggerWarning)
      .Method("TriggerFailure", &NiceVibrationsMgr::TriggerFailure)
      .Method("TriggerLightImpact", &NiceVibrationsMgr::TriggerLightImpact)
      .Method("TriggerMediumImpact", &NiceVibrationsMgr::TriggerMediumImpact)
      .Method("TriggerHeavyImpact", &NiceVibrationsMgr::TriggerHeavyImpact);
}

namespace {
// The device's haptics, or null while the player has switched haptics off.
HapticsBackend* Device() { return GameSettings::HapticsOn() ? &Haptics::Get() : nullptr; }
// Device() gives null while haptics are off; the trigger is then dropped, not kept for later.
void Play(HapticType type) {
  if (HapticsBackend* device = Device()) device->Play(type);
}
void Vibrate() {
  if (HapticsBackend* device = Device()) device->Vibrate();
}
}  // namespace

// The engine has a single plain vibration, so both plain triggers end there.
void NiceVibrationsMgr::TriggerDefault() { Vibrate(); }
void NiceVibrationsMgr::TriggerVibrate() { Vibrate(); }

// The typed triggers differ only in the kind they pass; going through Play keeps the player's
// switch in force for them.
void NiceVibrationsMgr::TriggerSelection() { Play(HapticType::Selection); }
void NiceVibrationsMgr::TriggerSuccess() { Play(HapticType::Success); }
void NiceVibrationsMgr::TriggerWarning() { Play(HapticType::Warning); }
void NiceVibrationsMgr::TriggerFailure() { Play(HapticType::Failure); }
void NiceVibrationsMgr::TriggerLightImpact() { Play(HapticType::LightImpact); }
void NiceVibrationsMgr::TriggerMediumImpact() { Play(HapticType::MediumImpact); }
void NiceVibrationsMgr::TriggerHeavyImpact() { Play(HapticType::HeavyImpact); }

}  // namespace qd
