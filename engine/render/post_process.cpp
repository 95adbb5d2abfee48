/*
 * Copies the shared profile on the first profile() call, after which edits to sharedProfile no
 * longer reach the copy, and registers the volume while enabled.
 */
#include "engine/render/post_process.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

PostProcessProfile& PostProcessVolume::profile() {
  if (!runtime_) runtime_ = sharedProfile;
  return *runtime_;
}

void PostProcessVolume::OnEnable() { RenderSystem::Of(world()).Register(*this, renderSlot_); }

void PostProcessVolume::OnDisable() {
  if (auto* system = world().GetSystem<RenderSystem>()) system->Unregister(*this, renderSlot_);
}

}  // namespace qd
