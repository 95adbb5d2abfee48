/*
 * Registers the render component types in one call, so that content can create them by name. The
 * assets go first through RegisterRenderAssets, so a caller of RegisterRenderComponents gets the
 * built-in meshes and the material kind without a separate call.
 */
#include "engine/render/register.h"

#include "engine/render/camera.h"
#include "engine/render/gradient_background.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_render_settings.h"

namespace qd {

void RegisterRenderComponents() {
  RegisterRenderAssets();
  RegisterComponent<Camera>();
  RegisterComponent<MeshFilter>();
  RegisterComponent<MeshRenderer>();
  RegisterComponent<Light>();
  RegisterComponent<GradientBackground>();
  RegisterComponent<PostProcessVolume>();
  RegisterComponent<ParticleSystem>();
  RegisterComponent<LineRenderer>();
  RegisterComponent<SceneRenderSettings>();
}

}  // namespace qd
