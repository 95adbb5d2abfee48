#pragma once
// Binds a Toggle on the same object to one of the player's switches (GameSettings):
// `setting` is "sound" or "haptics". The toggle shows the stored state whenever it is
// enabled, and a click stores and applies the new one at once.
#include <string>

#include "engine/core/component.h"

namespace qd {

class SettingsToggle final : public Component {
  QD_COMPONENT(SettingsToggle)

 public:
  std::string setting;

  static void DescribeFields(FieldList<SettingsToggle>& f) { f.Add("setting", &SettingsToggle::setting); }
  // At load: a Toggle beside it and a setting it knows.
  static void CheckContent(const SettingsToggle& self, ContentProblems& problems);

  void Awake() override;
  void OnEnable() override;

 private:
  [[nodiscard]] bool Stored() const;
  void Store(bool on) const;
};

}  // namespace qd
