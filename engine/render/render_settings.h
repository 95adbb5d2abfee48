#pragma once
// Scene-wide look (fog, ambient light), quality switches and what the device offers.
// The component that sets the look from content is in scene_render_settings.h.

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

}  // namespace qd
