#pragma once
// Full-screen effects after the scene is drawn (the interface is drawn after them and
// stays untouched): a colour-grading colour filter that multiplies the picture, and a
// vignette that darkens it towards the corners.
//
// A volume holds its profile as set in the scene (`sharedProfile`). Game code changes the
// run-time copy that profile() makes on first use; from then on the volume draws with the
// copy, and the shared profile stays as it was.
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

struct ColorGradingSettings {
  bool enabled = true;
  Color colorFilter = Color::White();
  static constexpr std::string_view TypeName() { return "ColorGradingSettings"; }
  static void DescribeFields(FieldList<ColorGradingSettings>& f) {
    f.Add("enabled", &ColorGradingSettings::enabled).Add("colorFilter", &ColorGradingSettings::colorFilter);
  }
};

struct VignetteSettings {
  bool enabled = true;
  float intensity = 0;      // 0..1: how dark the corners get
  float smoothness = 0.2f;  // 0..1: how far towards the centre the darkening starts
  Color color = Color::Black();
  static constexpr std::string_view TypeName() { return "VignetteSettings"; }
  static void DescribeFields(FieldList<VignetteSettings>& f) {
    f.Add("enabled", &VignetteSettings::enabled)
        .Add("intensity", &VignetteSettings::intensity)
        .Limit(0, 1)
        .Add("smoothness", &VignetteSettings::smoothness)
        .Limit(0, 1)
        .Add("color", &VignetteSettings::color);
  }
};

struct PostProcessProfile {
  ColorGradingSettings colorGrading;
  VignetteSettings vignette;
  static constexpr std::string_view TypeName() { return "PostProcessProfile"; }
  static void DescribeFields(FieldList<PostProcessProfile>& f) {
    f.Add("colorGrading", &PostProcessProfile::colorGrading).Add("vignette", &PostProcessProfile::vignette);
  }
};

class PostProcessVolume final : public Component {
  QD_COMPONENT(PostProcessVolume)

 public:
  PostProcessProfile sharedProfile;
  float weight = 1.0f;  // 0..1: how much of the effects shows

  static void DescribeFields(FieldList<PostProcessVolume>& f) {
    f.Add("profile", &PostProcessVolume::sharedProfile).Add("weight", &PostProcessVolume::weight).Limit(0, 1);
  }

  // The run-time profile, copied from sharedProfile on first use.
  [[nodiscard]] PostProcessProfile& profile();
  // The profile drawn: the run-time copy once there is one, else the shared profile.
  [[nodiscard]] const PostProcessProfile& activeProfile() const {
    return runtime_ ? *runtime_ : sharedProfile;
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::optional<PostProcessProfile> runtime_;
  int renderSlot_ = -1;
};

}  // namespace qd
