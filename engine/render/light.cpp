/*
 * Registers the light with its world's RenderSystem while enabled, handing over renderSlot_ both
 * times; disabling tolerates a world without that system.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

void Light::OnEnable() { RenderSystem::Of(world()).Register(*this, renderSlot_); }

void Light::OnDisable() {
  if (auto* system = world().GetSystem<RenderSystem>()) system->Unregister(*this, renderSlot_);
}

}  // namespace qd
