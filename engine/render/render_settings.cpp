#include "engine/render/render_settings.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

RenderSettings& RenderSettings::Current() { return RenderSystem::Of(World::Current()).settings(); }

namespace SystemInfo {
namespace {
int g_graphicsMemoryMb = 2048;
}
int graphicsMemorySize() { return g_graphicsMemoryMb; }
void SetGraphicsMemorySize(int megabytes) { g_graphicsMemoryMb = megabytes; }
}  // namespace SystemInfo

namespace Screen {
int width() { return RenderSystem::Of(World::Current()).screenWidth(); }
int height() { return RenderSystem::Of(World::Current()).screenHeight(); }
}  // namespace Screen

void SceneRenderSettings::DescribeFields(FieldList<SceneRenderSettings>& f) {
  f.Add("fog", &SceneRenderSettings::fog)
      .Add("fogColor", &SceneRenderSettings::fogColor)
      .Add("fogMode", &SceneRenderSettings::fogMode)
      .Add("fogDensity", &SceneRenderSettings::fogDensity)
      .Add("fogStartDistance", &SceneRenderSettings::fogStartDistance)
      .Add("fogEndDistance", &SceneRenderSettings::fogEndDistance)
      .Add("ambientLight", &SceneRenderSettings::ambientLight);
}

void SceneRenderSettings::Apply() {
  RenderSettings& s = RenderSystem::Of(world()).settings();
  s.fog = fog;
  s.fogColor = fogColor;
  if (fogMode == "linear") {
    s.fogMode = FogMode::Linear;
  } else if (fogMode == "exponential") {
    s.fogMode = FogMode::Exponential;
  } else if (fogMode == "exponentialSquared") {
    s.fogMode = FogMode::ExponentialSquared;
  } else {
    Log::Error("render: SceneRenderSettings on '" + gameObject().name + "': fogMode '" + fogMode +
               "' is not one of linear, exponential, exponentialSquared");
  }
  s.fogDensity = fogDensity;
  s.fogStartDistance = fogStartDistance;
  s.fogEndDistance = fogEndDistance;
  s.ambientLight = ambientLight;
}

}  // namespace qd
