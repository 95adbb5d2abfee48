/*
 * Collects frame times and moves the scale by at most one step per full window. NoteFrame fills
 * the window and calls Judge when it is complete; SetDynamic and SetScale discard a partly filled
 * one.
 */
#include "engine/render/scene_scale.h"

#include <algorithm>
#include <cmath>

namespace qd {

void SceneScale::SetDynamic(bool on) {
  dynamic_ = on;
  filled_ = 0;
  fastWindows_ = 0;
  raiseWait_ = 1;
  justRaised_ = false;
}

void SceneScale::SetScale(float scale) {
  scale_ = std::isfinite(scale) ? std::clamp(scale, kMinScale, 1.0f) : 1.0f;
  filled_ = 0;
}

void SceneScale::NoteFrame(float seconds) {
  if (!dynamic_ || !(seconds > 0) || seconds > kIgnoredFrameSec) return;
  window_[static_cast<size_t>(filled_++)] = seconds;
  if (filled_ == kWindow) {
    Judge();
    filled_ = 0;
  }
}

void SceneScale::Judge() {
  auto mid = window_.begin() + kWindow / 2;
  std::nth_element(window_.begin(), mid, window_.end());
  const float median = *mid;
  const bool raised = justRaised_;
  // Cleared on every judgement, so only the window right after a raise can count against it.
  justRaised_ = false;
  if (median > kSlowFrameSec) {
    fastWindows_ = 0;
    // A raise that did not hold: the next one waits twice as long.
    raiseWait_ = raised ? std::min(raiseWait_ * 2, kMaxRaiseWait) : raiseWait_;
    scale_ = std::max(kMinScale, std::round((scale_ - kStep) * 10) / 10);
    return;
  }
  if (median >= kFastFrameSec || scale_ >= 1.0f) {
    fastWindows_ = 0;
    return;
  }
  if (++fastWindows_ < raiseWait_) return;
  fastWindows_ = 0;
  justRaised_ = true;
  // Rounding to tenths keeps float error from building up: 0.9 plus a step lands on exactly 1.
  scale_ = std::min(1.0f, std::round((scale_ + kStep) * 10) / 10);
}

}  // namespace qd
