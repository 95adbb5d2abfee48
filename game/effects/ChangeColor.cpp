/*
 * Runs two timed fades as coroutines. The fog fade interpolates from a start colour read once,
 * while the gradient fade starts each step from the colours shown at that moment, so its steps
 * compound. In both, the last step may carry t past the end, and FadeToward's clamp then lands on
 * the target.
 */
#include "game/effects/ChangeColor.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "game/effects/ColorFade.h"

namespace qd {

void ChangeColor::TakeThemeFogColor() {
  if (themeFogColor != nullptr) FogColor = themeFogColor();
}

void ChangeColor::DoChangeFog(float _time) {
  TakeThemeFogColor();
  StartCoroutine(LerpFogColor(_time));
}

void ChangeColor::DoChangeColor(float _time) {
  _propBlock = MaterialPropertyBlock{};
  _renderer = GetComponent<Renderer>();
  if (!_renderer) return;
  TakeThemeFogColor();
  StartCoroutine(LerpColor(_time));
}

Routine ChangeColor::LerpFogColor(float time) {
  // Fixed for the whole fade: with time 2 and t 0.5 the fog is a quarter of the way from here to
  // FogColor.
  const Color start = RenderSystem::Of(world()).settings().fogColor;
  float t = 0;
  while (t < time) {
    t += world().time().deltaTime;
    // The settings are looked up each frame rather than held across the waits.
    RenderSystem::Of(world()).settings().fogColor = effects_detail::FadeToward(start, FogColor, t / time);
    co_await NextFrame();
  }
}

Routine ChangeColor::LerpColor(float time) {
  float t = 0;
  // A time of 0 or less skips the loop, so the division below never sees a zero.
  while (t < time) {
    t += world().time().deltaTime;
    if (Renderer* renderer = _renderer.Get()) {
      renderer->GetPropertyBlock(_propBlock, 0);
      const Color top = effects_detail::SlotColor(*renderer, _propBlock, 0, IDColorTop);
      const Color bottom = effects_detail::SlotColor(*renderer, _propBlock, 0, IDColorBottom);
      _propBlock.SetColor(IDColorTop, effects_detail::FadeToward(top, Color1, t / time));
      _propBlock.SetColor(IDColorBottom, effects_detail::FadeToward(bottom, Color2, t / time));
      renderer->SetPropertyBlock(_propBlock, 0);
    }
    co_await NextFrame();
  }
}

}  // namespace qd
