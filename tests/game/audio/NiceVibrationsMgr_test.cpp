/*
 * Checks that each trigger method of the haptics manager sends one matching request to the
 * installed device, and none while haptics are switched off in the settings. The fixture installs
 * a recording device for the length of a test. Triggers are called directly and also by method
 * name through the object, and the recorded requests are compared after each call.
 */
#include "game/audio/NiceVibrationsMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/services/haptics.h"
#include "game/audio/GameSettings.h"

namespace qd {
namespace {

// Installs a NullHaptics for the test, so every call can be read back.
class NiceVibrationsMgrTest : public ::testing::Test {
 protected:
  // The pointer is taken before ownership passes to Haptics. It can be read only while this device
  // stays installed.
  NiceVibrationsMgrTest() {
    auto null = std::make_unique<NullHaptics>();
    haptics = null.get();
    Haptics::Set(std::move(null));
  }
  // Members are destroyed after this body, so the world and its managers go away when the test
  // device has already been taken out.
  ~NiceVibrationsMgrTest() override { Haptics::Set(nullptr); }

  World world;
  NullHaptics* haptics = nullptr;
};

TEST_F(NiceVibrationsMgrTest, EachTriggerMakesExactlyOneCallOfItsKind) {
  struct Case {
    const char* name;
    void (NiceVibrationsMgr::*trigger)();
    HapticRequest expected;
    int code;  // the haptic kind's code; -1 for a plain vibration
  };
  const Case cases[] = {
      {"TriggerDefault", &NiceVibrationsMgr::TriggerDefault, HapticRequest::Vibration(), -1},
      {"TriggerVibrate", &NiceVibrationsMgr::TriggerVibrate, HapticRequest::Vibration(), -1},
      {"TriggerSelection", &NiceVibrationsMgr::TriggerSelection, HapticRequest::Pattern(HapticType::Selection), 0},
      {"TriggerSuccess", &NiceVibrationsMgr::TriggerSuccess, HapticRequest::Pattern(HapticType::Success), 1},
      {"TriggerWarning", &NiceVibrationsMgr::TriggerWarning, HapticRequest::Pattern(HapticType::Warning), 2},
      {"TriggerFailure", &NiceVibrationsMgr::TriggerFailure, HapticRequest::Pattern(HapticType::Failure), 3},
      {"TriggerLightImpact", &NiceVibrationsMgr::TriggerLightImpact,
       HapticRequest::Pattern(HapticType::LightImpact), 4},
      {"TriggerMediumImpact", &NiceVibrationsMgr::TriggerMediumImpact,
       HapticRequest::Pattern(HapticType::MediumImpact), 5},
      {"TriggerHeavyImpact", &NiceVibrationsMgr::TriggerHeavyImpact,
       HapticRequest::Pattern(HapticType::HeavyImpact), 6},
  };
  NiceVibrationsMgr& mgr = world.CreateObject("Haptics").AddComponent<NiceVibrationsMgr>();
  // No tick has run yet, so the manager is already the instance as soon as it is added.
  ASSERT_EQ(NiceVibrationsMgr::Instance(), &mgr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the record before each call lets the comparison with a one-element list catch an
    // extra call as well as a missing one.
    haptics->Clear();
    (NiceVibrationsMgr::Instance()->*c.trigger)();
    ASSERT_EQ(haptics->calls(), std::vector<HapticRequest>{c.expected});
    if (c.code >= 0) {
      // Pins the numeric values 0 to 6, so reordering the enum fails here even though the named
      // comparison above would still pass.
      EXPECT_EQ(static_cast<int>(haptics->calls()[0].type), c.code);
    }

    // The scene calls them by name, with the same effect.
    haptics->Clear();
    EXPECT_EQ(mgr.gameObject().SendMessage(c.name), 1);
    EXPECT_EQ(haptics->calls(), std::vector<HapticRequest>{c.expected});
  }
}

TEST_F(NiceVibrationsMgrTest, WithHapticsSwitchedOffNoTriggerCallsTheDevice) {
  Prefs::OpenInMemory();
  NiceVibrationsMgr& mgr = world.CreateObject("Haptics").AddComponent<NiceVibrationsMgr>();
  GameSettings::SetHapticsOn(false);
  for (const char* trigger : {"TriggerDefault", "TriggerVibrate", "TriggerSelection", "TriggerSuccess",
                              "TriggerWarning", "TriggerFailure", "TriggerLightImpact", "TriggerMediumImpact",
                              "TriggerHeavyImpact"}) {
    // The method is still found and run, hence the 1; the switch holds back only the request to
    // the device.
    EXPECT_EQ(mgr.gameObject().SendMessage(trigger), 1);
  }
  EXPECT_TRUE(haptics->calls().empty());
  GameSettings::SetHapticsOn(true);
  // The same manager works again at once, so the switch is consulted at the trigger and not just
  // at wake-up.
  mgr.TriggerFailure();
  EXPECT_EQ(haptics->calls(), std::vector<HapticRequest>{HapticRequest::Pattern(HapticType::Failure)});
  Prefs::Close();
}

}  // namespace
}  // namespace qd
