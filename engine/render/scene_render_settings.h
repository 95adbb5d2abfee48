#pragma once
// Content's way to set the scene-wide look (render_settings.h).
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/render_settings.h"

namespace qd {

// Content's way to set the RenderSettings: copies its fields into the world's settings
// when it is enabled (and again by Apply()).
class SceneRenderSettings final : public Component {
  QD_COMPONENT(SceneRenderSettings)

 public:
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  std::string fogMode = "exponentialSquared";  // "linear", "exponential" or "exponentialSquared"
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color ambientLight{0.4f, 0.4f, 0.42f, 1.0f};

  static void DescribeFields(FieldList<SceneRenderSettings>& f);
  // At load: fogMode is one of the three.
  static void CheckContent(const SceneRenderSettings& self, ContentProblems& problems);

  void OnEnable() override { Apply(); }
  // An unknown fogMode (set in code) is logged as an error and leaves the mode as it was.
  void Apply();
};

}  // namespace qd
