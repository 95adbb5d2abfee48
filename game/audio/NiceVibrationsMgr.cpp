#include "game/audio/NiceVibrationsMgr.h"

#include "engine/services/haptics.h"

namespace qd {

void NiceVibrationsMgr::DescribeFields(FieldList<NiceVibrationsMgr>& f) {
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

// The engine has a single plain vibration, so both plain triggers end there.
void NiceVibrationsMgr::TriggerDefault() { Haptics::Get().Vibrate(); }
void NiceVibrationsMgr::TriggerVibrate() { Haptics::Get().Vibrate(); }

void NiceVibrationsMgr::TriggerSelection() { Haptics::Get().Play(HapticType::Selection); }
void NiceVibrationsMgr::TriggerSuccess() { Haptics::Get().Play(HapticType::Success); }
void NiceVibrationsMgr::TriggerWarning() { Haptics::Get().Play(HapticType::Warning); }
void NiceVibrationsMgr::TriggerFailure() { Haptics::Get().Play(HapticType::Failure); }
void NiceVibrationsMgr::TriggerLightImpact() { Haptics::Get().Play(HapticType::LightImpact); }
void NiceVibrationsMgr::TriggerMediumImpact() { Haptics::Get().Play(HapticType::MediumImpact); }
void NiceVibrationsMgr::TriggerHeavyImpact() { Haptics::Get().Play(HapticType::HeavyImpact); }

}  // namespace qd
