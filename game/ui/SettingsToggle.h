#pragma once
// Binds a Toggle on the same object to one of the player's switches (GameSettings):
// `setting` is "sound" or "haptics". The toggle shows the stored state whenever it is
// enabled, and a click stores and applies the new one at once.
//
// Where the device has nothing to vibrate with, the haptics switch shows it: off, taking
// no clicks, its `label` dimmed and reading `unavailableText` (the stored choice is kept
// for a device that can).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/ui/text.h"

namespace qd {

class SettingsToggle final : public Component {
  QD_COMPONENT(SettingsToggle)

 public:
  std::string setting;
  Ref<Text> label;              // the switch's name; optional
  std::string unavailableText;  // the label while the switch has nothing to switch

  static void DescribeFields(FieldList<SettingsToggle>& f) {
    f.Add("setting", &SettingsToggle::setting)
        .Add("label", &SettingsToggle::label)
        .Add("unavailableText", &SettingsToggle::unavailableText);
  }
  // False for the haptics switch on a device without haptics.
  [[nodiscard]] bool available() const;
  // At load: a Toggle beside it and a setting it knows.
  static void CheckContent(const SettingsToggle& self, ContentProblems& problems);

  void Awake() override;
  void OnEnable() override;

 private:
  [[nodiscard]] bool Stored() const;
  void Store(bool on) const;
  void ShowAvailability(bool usable);

  std::string labelText_;  // the label as the content has it
  Color labelColor_;
};

}  // namespace qd
