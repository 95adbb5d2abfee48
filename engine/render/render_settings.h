#pragma once
// Scene-wide look (fog, ambient light), quality switches and what the device offers.
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// How shadows are drawn: from a shadow map (on every surface that receives them), or
// flat on the ground under each caster (far cheaper where the CPU shades every pixel).
// Automatic picks flat shadows on a software rasteriser and the map on a GPU.
enum class ShadowStyle { Automatic, Map, Flat };

// The scene's lighting environment, held by the world's RenderSystem. Game code changes
// it at run time (fog colour fades); a SceneRenderSettings component sets it from content.
struct RenderSettings {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;         // exponential modes, per world unit
  float fogStartDistance = 0.0f;    // linear mode, world units from the camera
  float fogEndDistance = 300.0f;
  Color ambientLight{0.4f, 0.4f, 0.42f, 1.0f};

  // The settings of the current world (its RenderSystem is added when missing).
  [[nodiscard]] static RenderSettings& Current();
};

// Process-wide quality switches.
struct QualitySettings {
  // Shadows are drawn up to this distance from the camera (world units); 0 switches them off.
  static inline float shadowDistance = 40.0f;
  static inline int shadowResolution = 1024;  // texels along each side of the shadow map
  static inline ShadowStyle shadowStyle = ShadowStyle::Automatic;
};

namespace SystemInfo {
// Graphics memory in megabytes: what the GL driver reports where it tells (the NVX and
// ATI memory queries; system memory for Mesa's software renderer), 2048 before any GL
// context exists. Tests may set it.
[[nodiscard]] int graphicsMemorySize();
void SetGraphicsMemorySize(int megabytes);
}  // namespace SystemInfo

// Size of the current world's screen in pixels (the window's drawable area).
namespace Screen {
[[nodiscard]] int width();
[[nodiscard]] int height();
}  // namespace Screen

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
