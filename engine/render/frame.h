#pragma once
// One frame as the render system hands it to a backend: everything already culled,
// sorted and batched, in the order it is drawn:
//
//   shadow casters (into the shadow map) → clear → opaque batches → (flat shadows: the
//   shadow casters again, flattened onto their ground) → gradient background (behind
//   them, on the far plane) → effects (particles, lines) → transparent batches
//   → post pass (colour filter, vignette) → overlay (the interface, over everything,
//   untouched by the post pass)
//
// At a scene scale below 1 everything before the overlay goes into a smaller picture of
// its own, and the post pass becomes the stretch of that picture over the screen.
//
// The buffers are kept from frame to frame and only grow, so a steady frame allocates
// nothing.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/overlay.h"
#include "engine/render/render_settings.h"

namespace qd {

class Mesh;
class Material;

// One drawn copy of a mesh: its placement and resolved colours.
struct InstanceData {
  Mat4 model{1.0f};
  Vec4 baseColor{1, 1, 1, 1};
  Vec4 topColor{1, 1, 1, 1};
  Vec4 bottomColor{0, 0, 0, 1};
};

// Copies of one sub-mesh with one material: one instanced draw call.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  int subMesh = 0;
  uint32_t firstInstance = 0;  // into FrameData::instances (or shadowInstances)
  uint32_t instanceCount = 0;
  bool mirrored = false;       // the placement mirrors the mesh: front faces wind the other way
  bool receiveShadows = true;
};

// A corner of a camera-facing particle or line quad, in world space.
struct EffectVertex {
  Vec3 position{0, 0, 0};
  Vec2 uv{0, 0};      // -1..1 across the quad (soft particles fade out towards the rim)
  float soft = 0;     // 1: a soft round spot; 0: a flat quad
  uint32_t rgba = 0;  // 0xRRGGBBAA
};

struct FrameData {
  int width = 0, height = 0;  // pixels
  // Below 1: the 3D view (scene, effects and the post pass) is drawn at this fraction of
  // the width and height and stretched over the screen; the overlay stays at full size.
  float sceneScale = 1.0f;

  // Camera (no camera: only the overlay is drawn, over the clear colour).
  bool hasCamera = false;
  Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  Vec3 cameraPosition{0, 0, 0};
  Vec3 cameraForward{0, 0, 1};
  Color clearColor = Color::Black();

  // Gradient background behind the scene.
  bool hasBackground = false;
  Color backgroundTop = Color::White();
  Color backgroundBottom = Color::Black();

  // Lighting and fog.
  bool hasLight = false;
  Vec3 lightDirection{0, -1, 0};  // the way the light travels (unit)
  Color lightColor = Color::White();  // colour × intensity
  RenderSettings settings;

  // Shadows from the directional light.
  bool shadows = false;
  ShadowStyle shadowStyle = ShadowStyle::Automatic;
  int shadowMapSize = 1024;
  Mat4 shadowViewProjection{1.0f};  // world to the light's clip space

  std::vector<InstanceData> instances;
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> transparent;
  std::vector<InstanceData> shadowInstances;  // only `model` is used
  // For each shadow instance, the height of the ground its flat shadow falls on
  // (kNoGround: it casts none).
  std::vector<float> shadowGround;
  std::vector<DrawBatch> shadowCasters;
  std::vector<EffectVertex> effects;  // triangles, six corners a quad

  // Post pass: the scene times colorFilter, darkened towards the corners by the vignette.
  bool post = false;
  Color colorFilter = Color::White();
  float vignetteIntensity = 0;   // 0..1
  float vignetteSmoothness = 0.2f;
  Color vignetteColor = Color::Black();

  OverlayList overlay;

  void Clear();
};

// What a frame cost: the same count on every backend for the same frame.
struct RenderStats {
  int drawCalls = 0;
  int shadowDrawCalls = 0;  // part of drawCalls
  int overlayDrawCalls = 0; // part of drawCalls
  int instances = 0;        // mesh copies drawn on screen
  int batches = 0;          // opaque + transparent
  int triangles = 0;        // on screen (not counting shadows)
  uint64_t frames = 0;
};

// The 3D view's size in pixels at the frame's scene scale (the screen's size at 1).
[[nodiscard]] int ScaledSceneSize(int screenPixels, float sceneScale);
// The 3D view is drawn apart and stretched over the screen by one pass that also applies
// the colour filter and the vignette (the post pass's draws are not made then).
[[nodiscard]] bool SceneDrawnScaled(const FrameData& frame);

// The draw calls `frame` takes, in the order above.
[[nodiscard]] RenderStats CountDrawCalls(const FrameData& frame);
// The post pass is drawn over the scene: one draw for the colour filter, one for the
// vignette, or a single multiply when it has both and the vignette is black.
[[nodiscard]] bool PostFilterDraws(const FrameData& frame);
[[nodiscard]] bool PostVignetteDraws(const FrameData& frame);
[[nodiscard]] bool PostInOneDraw(const FrameData& frame);

}  // namespace qd
