#pragma once
// An on/off switch the player clicks (see Clickable in button.h): each click flips isOn.
//
// `graphic` (a check mark) is shown while the toggle is on and hidden while
// it is off; it follows isOn from the toggle's enabling (and its start, for a graphic set
// by code after the toggle was added).
#include <functional>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace qd {

class Toggle final : public Clickable {
  QD_COMPONENT(Toggle)

 public:
  Ref<Image> graphic;
  // Called with the new state whenever it changes through a click or SetIsOn.
  std::function<void(bool isOn)> onValueChanged;

  static void DescribeFields(FieldList<Toggle>& f);

  [[nodiscard]] bool isOn() const { return isOn_; }
  // Notifies onValueChanged when the state changes.
  void SetIsOn(bool on);
  // Changes the state (and the graphic) without notifying: for code that shows a state.
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override { ShowState(); }
  void Start() override { ShowState(); }

 protected:
  void OnClick() override { SetIsOn(!isOn_); }

 private:
  void ShowState() const;

  bool isOn_ = false;
};

}  // namespace qd
