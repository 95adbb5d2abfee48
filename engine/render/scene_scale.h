#pragma once
// The scale the 3D view is drawn at, picked from the measured time between frames. Where
// the screen has more pixels than a frame can fill in time (a phone's dense screen in a
// browser), the scene, its effects and the post pass are drawn at a fraction of the
// screen's width and height and stretched over it; the interface stays at full size.
//
// Frames are judged a window at a time by their median, so one long frame (a level being
// laid, a garbage collection in the browser) moves nothing: a slow window lowers the
// scale a step, a fast one raises it a step. A raise that turns out slow at once is
// tried again only after twice as many fast windows as the last time, so the scale does
// not swing between two steps.
#include <array>

namespace qd {

class SceneScale {
 public:
  static constexpr float kMinScale = 0.6f;  // softer than this reads as blurred
  static constexpr float kStep = 0.1f;
  static constexpr int kWindow = 20;                 // frames judged together
  static constexpr float kSlowFrameSec = 1.0f / 36;  // a window's median above: a step down
  static constexpr float kFastFrameSec = 1.0f / 48;  // below: a step up
  static constexpr float kIgnoredFrameSec = 0.25f;   // a stall or time away, not a frame's cost
  static constexpr int kMaxRaiseWait = 32;           // windows

  // Off (the default): the view is drawn at full size, or at the fixed scale.
  void SetDynamic(bool on);
  [[nodiscard]] bool dynamic() const { return dynamic_; }
  // Draws at `scale` (clamped to kMinScale..1) until the next call; dynamic scaling starts
  // from there.
  void SetScale(float scale);
  // The time since the last frame, in seconds (dynamic only).
  void NoteFrame(float seconds);
  [[nodiscard]] float scale() const { return scale_; }

 private:
  void Judge();

  bool dynamic_ = false;
  float scale_ = 1.0f;
  std::array<float, kWindow> window_{};
  int filled_ = 0;
  int fastWindows_ = 0;  // in a row, at this scale
  int raiseWait_ = 1;    // fast windows in a row a raise waits for
  bool justRaised_ = false;
};

}  // namespace qd
