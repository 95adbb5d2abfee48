// Frame building: camera and light, culling, sorting and batching, effects, post pass.
//
//   1. RenderSystem basics (backend, screen, main camera)
//   2. Frustum and shadow region
//   3. Meshes: cull, sort, batch
//   4. Effects: particles and lines
//   5. Post pass and the frame
#include "engine/render/render_system.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/assets.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gradient_background.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process.h"
#include "engine/render/render_assets.h"

namespace qd {

// ==== 1. RenderSystem basics =============================================================

struct RenderSystem::SortItem {
  bool transparent;
  uint64_t material;
  uint64_t mesh;
  int subMesh;
  bool mirrored;
  float depth;       // distance along the camera's forward axis
  uint32_t pending;  // index into pending_
  // Borrowed for the frame: a raw pointer does not keep the mesh alive, so its owner must hold it
  // until the frame is drawn.
  const Mesh* meshPtr;
  const Material* materialPtr;
  bool receiveShadows;
};

// Carries no material, so casters that differ in material alone can share a batch. The box is the
// full mesh's world box, used to find the ground beneath the caster.
struct RenderSystem::ShadowItem {
  uint64_t mesh;
  int subMesh;
  bool mirrored;
  const Mesh* meshPtr;
  Mat4 model;
  WorldBox box;
};

// The default material is looked up once, here. The built-in fallback makes that work before any
// registration. The reserves spare the first frames repeated growth; the effects list has room for
// 1024 quads of six vertices.
RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : defaultMaterial_(RenderAssets::FindMaterial("Default")) {
  SetBackend(std::move(backend));
  items_.reserve(1024);
  pending_.reserve(1024);
  shadowItems_.reserve(1024);
  shadowGrounds_.reserve(256);
  frame_.shadowGround.reserve(1024);
  frame_.instances.reserve(1024);
  frame_.shadowInstances.reserve(1024);
  frame_.opaque.reserve(128);
  frame_.transparent.reserve(32);
  frame_.shadowCasters.reserve(128);
  frame_.effects.reserve(6 * 1024);
}

// Defined here because destroying the item lists needs the complete SortItem and ShadowItem types.
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Of(World& world) {
  if (auto* s = world.GetSystem<RenderSystem>()) return *s;
  return world.AddSystem(std::make_unique<RenderSystem>());
}

// Null becomes a NullRenderer, so backend_ is never null after this and Render can call it
// unchecked.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend != nullptr ? std::move(backend) : std::make_unique<NullRenderer>();
}

// A size of 0 by 0 is stored as 1 by 1, which keeps zero and negative sizes out of later ratios.
void RenderSystem::SetScreenSize(int widthPx, int heightPx) {
  width_ = std::max(widthPx, 1);
  height_ = std::max(heightPx, 1);
}

// The first tagged camera in list order wins. Removal moves the last entry into the gap, so with
// several tagged cameras the winner can change when another one is disabled.
Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_.items()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

void RenderSystem::Render() {
  if (!drawing_) return;
  frame_.Clear();
  frame_.width = width_;
  frame_.height = height_;
  frame_.sceneScale = sceneScale_.scale();
  frame_.settings = settings_;
  Camera* camera = mainCamera();
  if (camera == nullptr && !cameras_.empty()) camera = cameras_.items().front();
  if (camera != nullptr) BuildScene(*camera);
  for (auto& o : overlays_) o->BuildOverlay(frame_.overlay, width_, height_);
  PrepareBackend(camera != nullptr ? &camera->world() : nullptr);
  backend_->DrawFrame(frame_);
}

// What a material asks of the shaders: lit or not, a gradient, fog, see-through.
namespace {
constexpr int kMaterialKinds = 16;
int KindOf(const Material& m) {
  return (m.unlit ? 1 : 0) | (m.gradient ? 2 : 0) | (m.fog ? 4 : 0) | (m.transparent ? 8 : 0);
}
}  // namespace

// The backend gets ready for what the content has before any frame shows it: the meshes
// of every object (shown or not) go up as the objects come, and the shaders are rehearsed
// for every kind of material in the content's store and on the objects, again whenever a
// new kind comes or the fog changes. So the first frame on a backend, the frames in which
// a scene or a course is laid and a change of the fog do the work, not a frame of play.
void RenderSystem::PrepareBackend(const World* world) {
  if (!backend_->preparesAhead()) return;
  const uint64_t assets = Assets::version();
  const size_t objects = world != nullptr ? world->objects().size() : 0;
  if (backend_.get() != prepared_.backend || assets != prepared_.assets) {
    preparedKinds_ |= 1u << KindOf(*defaultMaterial_);
    for (const std::string& name : Assets::Names(Material::kAssetKind)) {
      if (auto m = Assets::Get<Material>(name)) preparedKinds_ |= 1u << KindOf(*m);
    }
  }
  if (world != nullptr && (backend_.get() != prepared_.backend || objects != prepared_.objects)) {
    for (const auto& o : world->objects()) {
      if (o == nullptr) continue;
      if (const MeshFilter* f = o->GetComponent<MeshFilter>(); f != nullptr && f->mesh != nullptr) {
        backend_->Upload(*f->mesh);
        if (f->mesh->coarse != nullptr) backend_->Upload(*f->mesh->coarse);
      }
      if (const MeshRenderer* r = o->GetComponent<MeshRenderer>()) {
        for (const auto& m : r->materials) {
          if (m != nullptr) preparedKinds_ |= 1u << KindOf(*m);
        }
      }
    }
  }
  const Prepared now{
      backend_.get(), assets, objects, preparedKinds_, settings_.fog, settings_.fogMode, QualitySettings::shadowStyle};
  const bool rehearse = now.backend != prepared_.backend || now.kinds != prepared_.kinds || now.fog != prepared_.fog ||
                        now.fogMode != prepared_.fogMode || now.shadowStyle != prepared_.shadowStyle;
  prepared_ = now;
  if (!rehearse) return;
  std::vector<const Material*> materials;
  if (kindMaterials_.empty()) {
    kindMaterials_.resize(kMaterialKinds);
    for (int k = 0; k < kMaterialKinds; ++k) {
      Material& m = kindMaterials_[static_cast<size_t>(k)];
      m.unlit = (k & 1) != 0;
      m.gradient = (k & 2) != 0;
      m.fog = (k & 4) != 0;
      m.transparent = (k & 8) != 0;
    }
  }
  for (int k = 0; k < kMaterialKinds; ++k) {
    if ((preparedKinds_ & (1u << k)) != 0) materials.push_back(&kindMaterials_[static_cast<size_t>(k)]);
  }
  backend_->Prepare(frame_, materials);
}

// ==== 2. Frustum and shadow region =======================================================

namespace {

struct Frustum {
  std::array<Vec4, 6> planes;  // inside: dot(plane.xyz, p) + plane.w >= 0

  // Takes the planes from the rows of the view-projection matrix. A point is inside when each clip
  // coordinate lies between -w and w; for the left side, x + w >= 0 becomes row 3 plus row 0. The
  // depth rows follow the same -w to w range, so the projection must use it too.
  static Frustum From(const Mat4& m) {
    // glm indexes by column first, so a row is gathered across the four columns.
    auto row = [&m](int i) { return Vec4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // With unit normals the plane test yields a distance in world units, which SphereInside can
    // compare with a radius.
    for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
    return f;
  }
  // A sphere of radius 2 whose centre is 1 unit outside a plane stays; at 3 units outside it is
  // dropped. Near the corners a sphere may pass without being in view, which costs a draw but
  // loses nothing visible.
  [[nodiscard]] bool SphereInside(Vec3 centre, float radius) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
  }
};

// The box in the light's space that shadows are drawn for.
struct ShadowRegion {
  Mat4 lightView{1.0f};
  Vec3 centre{0, 0, 0};  // light space
  float radius = 0;
  float nearZ = 0, farZ = 0;

  // Tests the object's bounding sphere against the box grown by r on each side, so an object that
  // straddles the edge still counts.
  [[nodiscard]] bool Holds(Vec3 worldCentre, float r) const {
    const Vec3 p = Vec3(lightView * Vec4(worldCentre, 1.0f));
    return std::abs(p.x - centre.x) <= radius + r && std::abs(p.y - centre.y) <= radius + r &&
           p.z + r >= nearZ && p.z - r <= farZ;
  }
};

// How far towards the light shadow casters outside the camera's view are still drawn.
constexpr float kCasterReach = 60.0f;

// A round mesh whose bounding sphere is smaller than this on screen (radius, in pixels) is
// drawn with its coarse mesh: its outline is then at most about a pixel off, and a few
// distant characters no longer cost as many triangles as the whole near scene.
constexpr float kCoarseBelowPixels = 24.0f;

// Fits a sphere around the view volume up to the shadow distance, centred halfway along it. With d
// = 40, a 60 degree field of view and an aspect of 16:9, halfH is 23.1, halfW 41.1 and the radius
// about 51.2. The radius does not depend on where the camera looks, so a 1024 map keeps texels of
// about 0.1 units as the camera turns, which the snapping below relies on.
ShadowRegion FitShadowRegion(const Camera& camera, Vec3 lightDir, int mapSize, float distance) {
  ShadowRegion r;
  // A light pointing almost straight up or down is nearly parallel to the up vector, which would
  // leave the rotation about its axis undefined; forward serves as the hint then.
  const Vec3 hint = std::abs(lightDir.y) > 0.99f ? vec3::forward : vec3::up;
  const Quat lightRot = LookRotation(lightDir, hint);
  // The conjugate of a unit quaternion is its inverse. There is no translation, so the texel grid
  // is anchored at the world origin and not at the camera.
  r.lightView = glm::mat4_cast(glm::conjugate(lightRot));
  const float d = std::min(distance, camera.farClipPlane);
  const float halfH = d * std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
  const float halfW = halfH * camera.aspect();
  r.radius = std::sqrt(0.25f * d * d + halfH * halfH + halfW * halfW);
  const Transform& t = camera.transform();
  const Vec3 worldCentre = t.position() + t.forward() * (d * 0.5f);
  r.centre = Vec3(r.lightView * Vec4(worldCentre, 1.0f));
  // Snap to whole texels so the shadows do not shimmer as the camera moves.
  const float texel = 2.0f * r.radius / static_cast<float>(std::max(mapSize, 1));
  r.centre.x = std::floor(r.centre.x / texel) * texel;
  r.centre.y = std::floor(r.centre.y / texel) * texel;
  // Smaller z is nearer the light. The near side is pulled back so that casters between the light
  // and the visible area still reach the map.
  r.nearZ = r.centre.z - r.radius - kCasterReach;
  r.farZ = r.centre.z + r.radius;
  return r;
}

Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// The order matters: the camera and light values must be in frame_ before GatherMeshes culls with
// them, and BuildBatches works on the lists GatherMeshes leaves behind. BuildBatches may also
// switch the shadows off again.
void RenderSystem::BuildScene(const Camera& camera) {
  frame_.hasCamera = true;
  frame_.view = camera.worldToCameraMatrix();
  frame_.projection = camera.projectionMatrix();
  frame_.viewProjection = frame_.projection * frame_.view;
  frame_.cameraPosition = camera.transform().position();
  frame_.cameraForward = camera.transform().forward();
  frame_.clearColor = camera.backgroundColor;

  for (GradientBackground* b : backgrounds_.items()) {
    frame_.hasBackground = true;
    frame_.backgroundTop = b->drawnTopColor();
    frame_.backgroundBottom = b->drawnBottomColor();
    break;
  }

  const Light* light = nullptr;
  // Starts below zero so that a light of intensity 0 can still be chosen. White at intensity 1
  // scores 3 and beats pure red at intensity 2, which scores 2; on a tie the earlier light stays.
  float brightest = -1;
  for (const Light* l : lights_.items()) {
    const float b = (l->color.r + l->color.g + l->color.b) * l->intensity;
    if (b > brightest) {
      brightest = b;
      light = l;
    }
  }
  if (light != nullptr) {
    frame_.hasLight = true;
    frame_.lightDirection = glm::normalize(light->transform().forward());
    frame_.lightColor = light->color * light->intensity;
    // Intensity is meant for the colour channels, so alpha is set back to 1 after the
    // multiplication.
    frame_.lightColor.a = 1;
    frame_.shadows = light->shadows && QualitySettings::shadowDistance > 0;
  }
  GatherMeshes(camera);
  BuildBatches();
  GatherEffects(camera);
  GatherPost();
}

// ==== 3. Meshes: cull, sort, batch =======================================================

void RenderSystem::GatherMeshes(const Camera& camera) {
  items_.clear();
  pending_.clear();
  shadowItems_.clear();
  shadowGrounds_.clear();
  frame_.shadowStyle = QualitySettings::shadowStyle;
  const Frustum frustum = Frustum::From(frame_.viewProjection);
  // Screen pixels per world unit at a view depth of one: an object's bounding radius
  // times this, over its depth, is its radius on screen.
  const float pixelsPerUnit = 0.5f * static_cast<float>(ScaledSceneSize(height_, sceneScale_.scale())) / std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
  ShadowRegion region;
  if (frame_.shadows) {
    frame_.shadowMapSize = std::max(QualitySettings::shadowResolution, 16);
    region = FitShadowRegion(camera, frame_.lightDirection, frame_.shadowMapSize, QualitySettings::shadowDistance);
    const Mat4 ortho = glm::orthoLH_NO(region.centre.x - region.radius, region.centre.x + region.radius,
                                       region.centre.y - region.radius, region.centre.y + region.radius,
                                       region.nearZ, region.farZ);
    frame_.shadowViewProjection = ortho * region.lightView;
  }

  for (MeshRenderer* r : meshRenderers_.items()) {
    const Mesh* mesh = r->mesh();
    if (mesh == nullptr || mesh->vertexCount() == 0) continue;
    const Mat4& model = r->transform().localToWorldMatrix();
    const Bounds& local = mesh->bounds();
    const Vec3 centre = Vec3(model * Vec4(local.center, 1.0f));
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = glm::length(local.extents) * scale;
    const bool visible = frustum.SphereInside(centre, radius);
    const bool casts = frame_.shadows && r->castShadows && region.Holds(centre, radius);
    if (!visible && !casts) continue;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const Mesh* coarse =
        mesh->coarse != nullptr && mesh->coarse->subMeshCount() == mesh->subMeshCount() ? mesh->coarse.get() : nullptr;
    const float depth = glm::dot(centre - frame_.cameraPosition, frame_.cameraForward);
    const bool small = coarse != nullptr && radius * pixelsPerUnit < kCoarseBelowPixels * std::max(depth, camera.nearClipPlane);
    const Mesh* drawn = small ? coarse : mesh;
    const Mesh* caster = coarse != nullptr ? coarse : mesh;
    const WorldBox box = frame_.shadows ? WorldBoxOf(local, model) : WorldBox{};
    bool ground = false;

    const int slots = r->materials.empty() ? mesh->subMeshCount()
                                           : std::min(mesh->subMeshCount(), static_cast<int>(r->materials.size()));
    for (int s = 0; s < slots; ++s) {
      if (mesh->GetTriangles(s).empty()) continue;
      const Material* material =
          r->materials.empty() ? defaultMaterial_.get() : r->materials[static_cast<size_t>(s)].get();
      if (material == nullptr) material = defaultMaterial_.get();
      if (casts) shadowItems_.push_back(ShadowItem{caster->id(), s, mirrored, caster, model, box});
      if (!visible) continue;
      InstanceData inst;
      inst.model = model;
      inst.baseColor = ToVec4(r->ResolveColor(s, Shader::kBaseColor));
      if (material->gradient) {
        inst.topColor = ToVec4(r->ResolveColor(s, Shader::kTopColor));
        inst.bottomColor = ToVec4(r->ResolveColor(s, Shader::kBottomColor));
      }
      if (inst.baseColor.w <= 0 && material->transparent) continue;
      const bool receives = r->receiveShadows && material->receiveShadows;
      items_.push_back(SortItem{material->transparent, material->id(), drawn->id(), s, mirrored, depth,
                                static_cast<uint32_t>(pending_.size()), drawn, material, receives});
      pending_.push_back(inst);
      ground = ground || (receives && !material->transparent && !material->unlit);
    }
    if (ground && frame_.shadows && mesh->HasFlatTop() && KeepsTopUp(model)) shadowGrounds_.push_back(box);
  }
}

void RenderSystem::BuildBatches() {
  // Opaque: what receives no shadow first, then by material and mesh; transparent far to
  // near. A software rasteriser that has not been made to wait for the shadow map draws it
  // while the batches that do not sample it are prepared, instead of waiting for the map
  // at the first draw.
  std::sort(items_.begin(), items_.end(), [](const SortItem& a, const SortItem& b) {
    // When the two differ, b.transparent is true exactly when a is opaque, so opaque items come
    // first.
    if (a.transparent != b.transparent) return b.transparent;
    // Blending needs the farther surface drawn first, so depth outranks material here and
    // transparent items batch only when they happen to be neighbours.
    if (a.transparent) return a.depth > b.depth;
    if (a.receiveShadows != b.receiveShadows) return b.receiveShadows;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    return a.mirrored < b.mirrored;
  });
  for (const SortItem& it : items_) {
    std::vector<DrawBatch>& list = it.transparent ? frame_.transparent : frame_.opaque;
    // Comparing with the last batch is enough because sorting has put equal opaque items side by
    // side. Items A, A, B give one batch starting at instance 0 with count 2 and one starting at 2
    // with count 1.
    const bool extend = !list.empty() && list.back().material == it.materialPtr && list.back().mesh == it.meshPtr &&
                        list.back().subMesh == it.subMesh && list.back().mirrored == it.mirrored &&
                        list.back().receiveShadows == it.receiveShadows;
    if (extend) {
      ++list.back().instanceCount;
    } else {
      list.push_back(DrawBatch{it.meshPtr, it.materialPtr, it.subMesh, static_cast<uint32_t>(frame_.instances.size()), 1,
                               it.mirrored, it.receiveShadows});
    }
    // Pushed after the batch is opened, as a new batch takes the size before the push as its first
    // instance. Each batch thus covers an unbroken run of instances.
    frame_.instances.push_back(pending_[it.pending]);
  }

  std::sort(shadowItems_.begin(), shadowItems_.end(), [](const ShadowItem& a, const ShadowItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    return a.mirrored < b.mirrored;
  });
  for (const ShadowItem& it : shadowItems_) {
    auto& list = frame_.shadowCasters;
    if (!list.empty() && list.back().mesh == it.meshPtr && list.back().subMesh == it.subMesh &&
        list.back().mirrored == it.mirrored) {
      ++list.back().instanceCount;
    } else {
      list.push_back(DrawBatch{it.meshPtr, nullptr, it.subMesh, static_cast<uint32_t>(frame_.shadowInstances.size()), 1,
                               it.mirrored, false});
    }
    InstanceData inst;
    inst.model = it.model;
    frame_.shadowInstances.push_back(inst);
    // Runs parallel to shadowInstances, one entry per instance, so the two pushes must stay
    // together. It needs the complete list of grounds, which is why it waits until all meshes are
    // gathered.
    frame_.shadowGround.push_back(FlatShadowGround(it.box, shadowGrounds_));
  }
  // With no casters there is nothing to draw a shadow map for.
  if (frame_.shadowCasters.empty()) frame_.shadows = false;
}

// ==== 4. Effects: particles and lines ====================================================

namespace {

// Expects the corners in order around the quad. The two triangles share the diagonal from corner 0
// to corner 2, and the uv runs from -1 to 1 with zero at the centre.
void AddQuad(std::vector<EffectVertex>& out, const Vec3 (&c)[4], uint32_t rgba, float soft) {
  const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(EffectVertex{c[i], uv[i], soft, rgba});
}

}  // namespace

void RenderSystem::GatherEffects(const Camera& camera) {
  const Transform& ct = camera.transform();
  // Quads built from the camera's own axes face it from any angle.
  const Vec3 right = ct.right(), up = ct.up();
  for (const ParticleSystem* ps : particles_.items()) {
    const Mat4& xf = ps->transform().localToWorldMatrix();
    const float soft = ps->soft ? 1.0f : 0.0f;
    for (const ParticleSystem::Particle& p : ps->particles()) {
      const float t = p.age / p.lifetime;
      // Half the edge length, eased over the particle's life: size 2 with an end multiplier of 0.5
      // gives 0.75 at half its lifetime.
      const float half = 0.5f * p.size * LerpUnclamped(1.0f, ps->endSizeMultiplier, t);
      if (half <= 0) continue;
      Color c = p.color;
      if (ps->fadeOut) c.a *= 1.0f - t;
      // The transform moves the centre alone, so scaling the object spreads local particles apart
      // without enlarging them.
      const Vec3 centre = ps->simulateInWorldSpace ? p.position : Vec3(xf * Vec4(p.position, 1.0f));
      const Vec3 r = right * half, u = up * half;
      const Vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
      AddQuad(frame_.effects, corners, PackColor(c), soft);
    }
  }
  for (const LineRenderer* line : lines_.items()) {
    const int n = line->positionCount();
    // Fewer than two points give no segment, so the divisions by n - 1 never see zero.
    for (int i = 0; i + 1 < n; ++i) {
      const Vec3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
      // Width and colour follow the point index and not the length covered: with five points, the
      // second segment runs from 0.25 to 0.5 however long it is.
      const float ta = static_cast<float>(i) / static_cast<float>(n - 1);
      const float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
      // Perpendicular to both the segment and the line from the camera to its midpoint, which
      // turns the ribbon's flat side to the viewer.
      Vec3 side = glm::cross(b - a, (a + b) * 0.5f - ct.position());
      const float len = glm::length(side);
      // The cross product vanishes for a segment of no length or one that points straight at the
      // camera; dividing by its length would then break the vertices.
      if (len < 1e-9f) continue;
      side /= len;
      const Vec3 wa = side * (0.5f * LerpUnclamped(line->startWidth, line->endWidth, ta));
      const Vec3 wb = side * (0.5f * LerpUnclamped(line->startWidth, line->endWidth, tb));
      const Color ca = Lerp(line->startColor, line->endColor, ta);
      const Color cb = Lerp(line->startColor, line->endColor, tb);
      const uint32_t pa = PackColor(ca), pb = PackColor(cb);
      const EffectVertex v[4] = {{a - wa, {-1, 0}, 0, pa}, {b - wb, {-1, 0}, 0, pb}, {b + wb, {1, 0}, 0, pb},
                                 {a + wa, {1, 0}, 0, pa}};
      for (int k : {0, 1, 2, 0, 2, 3}) frame_.effects.push_back(v[k]);
    }
  }
}

// ==== 5. Post pass ===============================================================

namespace {

// A filter eased back towards white by a per-frame approach stops a hair short of it
// (0.99999988 stays put in floats). Within half an 8-bit step it changes no pixel, so it
// counts as white and the full-screen pass is not drawn for it.
constexpr float kUnseenFilterShortfall = 0.5f / 255.0f;

// The limit is about 0.998 and all three channels must reach it: 0.999 throughout becomes exact
// white, while a single 0.99 keeps the filter as it is. Alpha plays no part.
Color WhiteIfUnseen(const Color& c) {
  const bool unseen = c.r >= 1 - kUnseenFilterShortfall && c.g >= 1 - kUnseenFilterShortfall &&
                      c.b >= 1 - kUnseenFilterShortfall;
  return unseen ? Color::White() : c;
}

}  // namespace

void RenderSystem::GatherPost() {
  // The loop ends after its first pass, so the first enabled volume decides and volumes are not
  // blended with each other.
  for (const PostProcessVolume* v : volumes_.items()) {
    const PostProcessProfile& p = v->activeProfile();
    const float w = Clamp01(v->weight);
    // The weight blends from white towards the filter: pure red at weight 0.5 becomes (1, 0.5,
    // 0.5).
    const Color filter =
        p.colorGrading.enabled ? WhiteIfUnseen(Lerp(Color::White(), p.colorGrading.colorFilter, w)) : Color::White();
    const float vignette = p.vignette.enabled ? Clamp01(p.vignette.intensity) * w : 0.0f;
    frame_.colorFilter = filter;
    frame_.vignetteIntensity = vignette;
    frame_.vignetteSmoothness = Clamp01(p.vignette.smoothness);
    frame_.vignetteColor = p.vignette.color;
    // The exact comparison works because WhiteIfUnseen returns Color::White() itself for filters
    // too close to white to show.
    frame_.post = vignette > 0 || !(filter == Color::White());
    break;
  }
}

}  // namespace qd
