/*
 * Keeps a Toggle and its label in step with one stored player setting. Awake hooks the toggle's
 * change callback to Store and copies the label's text and colour; OnEnable reads the setting back
 * through Stored and redraws the label from those copies. The setting is picked by its name, and
 * an unknown name reads as off and stores nothing.
 */
#include "game/ui/SettingsToggle.h"

#include "engine/core/log.h"
#include "engine/services/haptics.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/audio/GameSettings.h"

namespace qd {

namespace {
constexpr std::string_view kSound = "sound";
constexpr std::string_view kHaptics = "haptics";
}  // namespace

void SettingsToggle::CheckContent(const SettingsToggle& self, ContentProblems& problems) {
  if (self.GetComponent<Toggle>() == nullptr) {
    problems.Report("", "'" + self.gameObject().name + "' has no Toggle for the setting to follow");
  }
  if (self.setting != kSound && self.setting != kHaptics) {
    problems.Report("setting", "setting '" + self.setting.substr(0, 40) + "' is not \"sound\" or \"haptics\"");
  }
}

void SettingsToggle::Awake() {
  Toggle* toggle = GetComponent<Toggle>();
  if (toggle == nullptr) {
    Log::Warning(ContentPlaceOf(*this) + "SettingsToggle on '" + gameObject().name + "' has no Toggle beside it");
    return;
  }
  if (setting != kSound && setting != kHaptics) {
    Log::Warning(ContentPlaceOf(*this, "setting") + "SettingsToggle on '" + gameObject().name + "': unknown setting '" +
                 setting +
                 "' (use \"sound\" or \"haptics\")");
  }
  toggle->onValueChanged = [this](bool on) { Store(on); };
  if (const Text* t = label.Get()) {
    // ShowAvailability starts from these copies each time, so an alpha of 0.8 dims to 0.4 on every
    // call, not to 0.2 on the second.
    labelText_ = t->text;
    labelColor_ = t->color;
  }
}

void SettingsToggle::OnEnable() {
  const bool usable = available();
  if (Toggle* toggle = GetComponent<Toggle>()) {
    toggle->interactable = usable;
    // No notification here: the callback runs Store, and a haptics switch shown off for lack of a
    // device would overwrite the player's choice with false.
    toggle->SetIsOnWithoutNotify(usable && Stored());
  }
  ShowAvailability(usable);
}

bool SettingsToggle::available() const { return setting != kHaptics || Haptics::Get().hasDevice(); }

void SettingsToggle::ShowAvailability(bool usable) {
  Text* t = label.Get();
  if (t == nullptr) return;
  t->text = usable || unavailableText.empty() ? labelText_ : unavailableText;
  t->color = labelColor_;
  if (!usable) t->color.a *= 0.5f;
}

bool SettingsToggle::Stored() const {
  if (setting == kSound) return GameSettings::SoundOn();
  if (setting == kHaptics) return GameSettings::HapticsOn();
  return false;
}

void SettingsToggle::Store(bool on) const {
  if (setting == kSound) GameSettings::SetSoundOn(on);
  if (setting == kHaptics) GameSettings::SetHapticsOn(on);
}

}  // namespace qd
