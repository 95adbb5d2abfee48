#pragma once
// The scene's directional light, shining along its object's forward axis. When several
// are enabled the brightest one (colour × intensity) lights the scene.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Light final : public Component {
  QD_COMPONENT(Light)

 public:
  Color color = Color::White();
  float intensity = 1.0f;
  bool shadows = true;  // casts shadows (when the quality settings allow them)

  static void DescribeFields(FieldList<Light>& f) {
    f.Add("color", &Light::color).Add("intensity", &Light::intensity).Limit(0, 100).Add("shadows", &Light::shadows);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int renderSlot_ = -1;
};

}  // namespace qd
