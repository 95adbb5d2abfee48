/*
 * Holds the on/off state and mirrors it in the graphic's enabled flag; SetIsOn updates both before
 * calling onValueChanged, so the callback sees the new state.
 */
#include "engine/ui/toggle.h"

namespace qd {

void Toggle::DescribeFields(FieldList<Toggle>& f) {
  f.AddBase<Clickable>().Add("isOn", &Toggle::isOn_).Add("graphic", &Toggle::graphic);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  if (onValueChanged) onValueChanged(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowState();
}

void Toggle::ShowState() const {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace qd
