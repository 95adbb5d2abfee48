/*
 * Keeps a line's points behind bounds-checked access and registers the component with its world's
 * RenderSystem while it is enabled, using renderSlot_ for both registering and unregistering.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

void LineRenderer::DescribeFields(FieldList<LineRenderer>& f) {
  f.Add("positions", &LineRenderer::positions)
      .Limit(-10000, 10000)
      .Add("useWorldSpace", &LineRenderer::useWorldSpace)
      .Add("startWidth", &LineRenderer::startWidth)
      .Limit(0, 100)
      .Add("endWidth", &LineRenderer::endWidth)
      .Limit(0, 100)
      .Add("startColor", &LineRenderer::startColor)
      .Add("endColor", &LineRenderer::endColor);
}

// Negative counts become 0 before the cast, as -1 would turn into a huge size_t. Points below the
// new count keep their values.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0)), Vec3{0, 0, 0}); }

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3{0, 0, 0};
}

Vec3 LineRenderer::WorldPosition(int index) const {
  const Vec3 p = GetPosition(index);
  // With local points, a bad index gives the object's transformed origin, not world zero.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::OnEnable() { RenderSystem::Of(world()).Register(*this, renderSlot_); }

void LineRenderer::OnDisable() {
  if (auto* system = world().GetSystem<RenderSystem>()) system->Unregister(*this, renderSlot_);
}

}  // namespace qd
