/*
 * Connects scene content and static accessors to the settings held by the current world's
 * RenderSystem. A SceneRenderSettings component carries its fog mode as text; CheckContent reports
 * a bad name as a content problem, and Apply copies the fields into the live settings. Both go
 * through ParseFogMode, so they accept the same names.
 */
#include "engine/render/render_settings.h"

#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_render_settings.h"

namespace qd {

RenderSettings& RenderSettings::Current() { return RenderSystem::Of(World::Current()).settings(); }

namespace SystemInfo {
namespace {
// Shared by the whole process, not kept per world.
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
      .Limit(0, 10)
      .Add("fogStartDistance", &SceneRenderSettings::fogStartDistance)
      .Limit(0, 100000)
      .Add("fogEndDistance", &SceneRenderSettings::fogEndDistance)
      .Limit(0, 100000)
      .Add("ambientLight", &SceneRenderSettings::ambientLight);
}

namespace {
constexpr const char* kFogModeChoice = "is not one of linear, exponential, exponentialSquared";

// Matches exact spelling and case; anything else, an empty name included, gives nullopt and leaves
// the response to the caller.
std::optional<FogMode> ParseFogMode(std::string_view name) {
  if (name == "linear") return FogMode::Linear;
  if (name == "exponential") return FogMode::Exponential;
  if (name == "exponentialSquared") return FogMode::ExponentialSquared;
  return std::nullopt;
}
}  // namespace

void SceneRenderSettings::CheckContent(const SceneRenderSettings& self, ContentProblems& problems) {
  if (ParseFogMode(self.fogMode)) return;
  constexpr size_t kShown = 40;  // of a long string, only its start
  // A name of 40 characters is shown whole; one of 50 is cut to its first 40 and "...".
  const std::string shown = self.fogMode.size() > kShown ? self.fogMode.substr(0, kShown) + "..." : self.fogMode;
  problems.Report("fogMode", "fogMode '" + shown + "' " + kFogModeChoice);
}

// Copies values once, so later edits to the component reach the picture only through another
// Apply.
void SceneRenderSettings::Apply() {
  RenderSettings& s = RenderSystem::Of(world()).settings();
  s.fog = fog;
  s.fogColor = fogColor;
  // An unknown name is logged and leaves the mode already in force, while the other fields are
  // still applied.
  if (std::optional<FogMode> mode = ParseFogMode(fogMode)) {
    s.fogMode = *mode;
  } else {
    Log::Error(ContentPlaceOf(*this, "fogMode") + "render: SceneRenderSettings on '" + gameObject().name +
               "': fogMode '" + fogMode + "' " + kFogModeChoice);
  }
  s.fogDensity = fogDensity;
  s.fogStartDistance = fogStartDistance;
  s.fogEndDistance = fogEndDistance;
  s.ambientLight = ambientLight;
}

}  // namespace qd
