#pragma once
// A perspective camera looking along its object's forward axis (+Z of its rotation).
//
// Screen points are pixels from the bottom-left corner of the screen (the window's
// drawable area, or the render system's screen size when headless); their z is the
// distance in front of the camera along its forward axis, negative behind it.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Camera final : public Component {
  QD_COMPONENT(Camera)

 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};  // the screen is cleared with it

  static void DescribeFields(FieldList<Camera>& f);

  // The enabled camera on an object tagged "MainCamera" in the current world, or null.
  [[nodiscard]] static Camera* main();

  [[nodiscard]] int pixelWidth() const;
  [[nodiscard]] int pixelHeight() const;
  [[nodiscard]] float aspect() const;  // width / height

  [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
  // `screenPoint.z` is the distance in front of the camera.
  [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;
  // The unit direction from the camera through a screen point.
  [[nodiscard]] Vec3 ScreenPointToDirection(Vec2 screenPoint) const;

  // World to camera space (left-handed, +Z forward), ignoring the object's scale.
  [[nodiscard]] Mat4 worldToCameraMatrix() const;
  // Camera space to clip space, depth -1..1 between the clip planes.
  [[nodiscard]] Mat4 projectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int renderSlot_ = -1;
};

}  // namespace qd
