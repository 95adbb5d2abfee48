#pragma once
// The world's drawing. At the end of each frame (World::Tick step 8) it gathers what the
// enabled cameras, renderers, lights, effects and overlay sources show, culls, sorts by
// material and mesh, batches repeated meshes into instanced draws, and hands the frame to
// its backend (a NullRenderer until the app gives it a GPU one).
//
// Only the main camera draws (Camera::main(); without one, the first enabled camera).
// A steady frame allocates nothing: every list is kept and only grows.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/flat_shadow.h"
#include "engine/render/frame.h"
#include "engine/render/registered_list.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_scale.h"

namespace qd {

class Camera;
class GradientBackground;
class Light;
class LineRenderer;
class Material;
class MeshRenderer;
class ParticleSystem;
class PostProcessVolume;

class RenderSystem final : public WorldSystem {
 public:
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;

  // The world's render system, added (with a NullRenderer) when it has none.
  [[nodiscard]] static RenderSystem& Of(World& world);

  // A null backend is replaced by a NullRenderer.
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  [[nodiscard]] RenderBackend& backend() const { return *backend_; }
  [[nodiscard]] const RenderStats& stats() const { return backend_->stats(); }

  [[nodiscard]] RenderSettings& settings() { return settings_; }

  // The screen in pixels: the window's drawable size, 720×1280 until a window says so.
  void SetScreenSize(int widthPx, int heightPx);
  [[nodiscard]] int screenWidth() const { return width_; }
  [[nodiscard]] int screenHeight() const { return height_; }

  // The scale the 3D view is drawn at (full size unless the main loop turns dynamic
  // scaling on, or a scale is set).
  [[nodiscard]] SceneScale& sceneScale() { return sceneScale_; }
  [[nodiscard]] const SceneScale& sceneScale() const { return sceneScale_; }

  [[nodiscard]] Camera* mainCamera() const;

  // Builds the frame and draws it; nothing at all while drawing is off.
  void Render() override;
  // Off: frames are neither built nor drawn, overlay layout included (headless runs that
  // nobody watches). On by default.
  void SetDrawing(bool on) { drawing_ = on; }
  [[nodiscard]] bool drawing() const { return drawing_; }
  // The frame last handed to the backend.
  [[nodiscard]] const FrameData& lastFrame() const { return frame_; }

  // Overlay sources drawn over the scene in the order added; the system owns them.
  template <class T>
  T& AddOverlay(std::unique_ptr<T> source) {
    T& ref = *source;
    overlays_.push_back(std::move(source));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* FindOverlay() const {
    for (const auto& o : overlays_) {
      if (auto* t = dynamic_cast<T*>(o.get())) return t;
    }
    return nullptr;
  }

  // Called by the components as they are enabled and disabled.
  void Register(Camera& c, int& slot) { cameras_.Add(c, slot); }
  void Unregister(Camera& c, int& slot) { cameras_.Remove(c, slot); }
  void Register(MeshRenderer& r, int& slot) { meshRenderers_.Add(r, slot); }
  void Unregister(MeshRenderer& r, int& slot) { meshRenderers_.Remove(r, slot); }
  void Register(GradientBackground& b, int& slot) { backgrounds_.Add(b, slot); }
  void Unregister(GradientBackground& b, int& slot) { backgrounds_.Remove(b, slot); }
  void Register(Light& l, int& slot) { lights_.Add(l, slot); }
  void Unregister(Light& l, int& slot) { lights_.Remove(l, slot); }
  void Register(ParticleSystem& p, int& slot) { particles_.Add(p, slot); }
  void Unregister(ParticleSystem& p, int& slot) { particles_.Remove(p, slot); }
  void Register(LineRenderer& l, int& slot) { lines_.Add(l, slot); }
  void Unregister(LineRenderer& l, int& slot) { lines_.Remove(l, slot); }
  void Register(PostProcessVolume& v, int& slot) { volumes_.Add(v, slot); }
  void Unregister(PostProcessVolume& v, int& slot) { volumes_.Remove(v, slot); }

 private:
  struct SortItem;
  struct ShadowItem;
  void BuildScene(const Camera& camera);
  void GatherMeshes(const Camera& camera);
  void BuildBatches();
  void GatherEffects(const Camera& camera);
  void GatherPost();
  void PrepareBackend(const World* world);

  std::unique_ptr<RenderBackend> backend_;
  RenderSettings settings_;
  int width_ = 720, height_ = 1280;
  bool drawing_ = true;
  SceneScale sceneScale_;
  std::shared_ptr<const Material> defaultMaterial_;

  RegisteredList<Camera> cameras_;
  RegisteredList<MeshRenderer> meshRenderers_;
  RegisteredList<GradientBackground> backgrounds_;
  RegisteredList<Light> lights_;
  RegisteredList<ParticleSystem> particles_;
  RegisteredList<LineRenderer> lines_;
  RegisteredList<PostProcessVolume> volumes_;
  std::vector<std::unique_ptr<OverlaySource>> overlays_;

  FrameData frame_;
  std::vector<SortItem> items_;
  std::vector<InstanceData> pending_;
  std::vector<ShadowItem> shadowItems_;
  std::vector<WorldBox> shadowGrounds_;  // the tops flat shadows may fall on
  // What the backend was last made ready for (PrepareBackend).
  struct Prepared {
    const RenderBackend* backend = nullptr;
    uint64_t assets = 0;
    size_t objects = 0;
    uint32_t kinds = 0;  // of material, a bit each
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    ShadowStyle shadowStyle = ShadowStyle::Automatic;
  } prepared_;
  uint32_t preparedKinds_ = 0;
  std::vector<Material> kindMaterials_;  // one of each kind, for the rehearsal
};

}  // namespace qd
