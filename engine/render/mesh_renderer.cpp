/*
 * Resolves a renderer's mesh through the MeshFilter, caching it in filter_, derives the world box
 * from it, and keeps the renderer registered with the world's RenderSystem while enabled.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

const Mesh* MeshRenderer::mesh() const {
  MeshFilter* f = filter_.Get();
  if (f == nullptr) {
    f = GetComponent<MeshFilter>();
    filter_ = f;
  }
  return f != nullptr ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = mesh();
  const Mat4& xf = transform().localToWorldMatrix();
  if (m == nullptr) return Bounds{Vec3(xf[3]), Vec3{0, 0, 0}};
  const Bounds& local = m->bounds();
  // The box of the transformed box: centre moved, extents through |matrix|.
  Vec3 centre = Vec3(xf * Vec4(local.center, 1.0f));
  // Absolute columns stop negative terms from shrinking the box: half sizes (1, 2, 3) turned 90
  // degrees about z become (2, 1, 3).
  glm::mat3 abs3(glm::abs(Vec3(xf[0])), glm::abs(Vec3(xf[1])), glm::abs(Vec3(xf[2])));
  return Bounds{centre, abs3 * local.extents};
}

void MeshRenderer::OnEnable() {
  ReservePropertyBlocks();
  RenderSystem::Of(world()).Register(*this, renderSlot_);
}

void MeshRenderer::OnDisable() {
  if (auto* system = world().GetSystem<RenderSystem>()) system->Unregister(*this, renderSlot_);
}

}  // namespace qd
