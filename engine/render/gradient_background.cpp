/*
 * Works out the two colours of a gradient from a property block, a material or the component's own
 * fields, and keeps the component registered with its world's RenderSystem while enabled. Both
 * colour getters go through Resolve twice: once for their own property and once for the tint they
 * multiply in.
 */
#include "engine/render/gradient_background.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

void GradientBackground::DescribeFields(FieldList<GradientBackground>& f) {
  f.AddBase<Renderer>().Add("topColor", &GradientBackground::topColor).Add("bottomColor", &GradientBackground::bottomColor);
}

Color GradientBackground::Resolve(int propertyId, Color own) const {
  if (Color c; GetOverride(0, propertyId, c)) return c;
  // Once a material is present, the component's own colour is no longer looked at.
  const Material* m = sharedMaterial();
  return m != nullptr ? m->GetColor(propertyId) : own;
}

Color GradientBackground::drawnTopColor() const {
  return Resolve(Shader::kTopColor, topColor) * Resolve(Shader::kBaseColor, Color::White());
}

Color GradientBackground::drawnBottomColor() const {
  return Resolve(Shader::kBottomColor, bottomColor) * Resolve(Shader::kBaseColor, Color::White());
}

void GradientBackground::OnEnable() { RenderSystem::Of(world()).Register(*this, renderSlot_); }

void GradientBackground::OnDisable() {
  if (auto* system = world().GetSystem<RenderSystem>()) system->Unregister(*this, renderSlot_);
}

}  // namespace qd
