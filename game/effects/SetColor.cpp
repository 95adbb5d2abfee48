/*
 * Writes base colours into the renderer's slot blocks, either at once or through a coroutine that
 * steps slot 0 frame by frame. The methods share one property block and a renderer reference taken
 * in Awake and again in DoChangeColor. Each write reads the slot's block, replaces the one colour
 * and puts the block back.
 */
#include "game/effects/SetColor.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "game/effects/ColorFade.h"

namespace qd {

void SetColor::DescribeFields(FieldList<SetColor>& f) {
  f.Add("SetRandomOnStart", &SetColor::SetRandomOnStart)
      .Add("Color1", &SetColor::Color1)
      .Add("Color2", &SetColor::Color2)
      .Add("flashColor", &SetColor::flashColor);
}

void SetColor::Awake() {
  _propBlock = MaterialPropertyBlock{};
  _renderer = GetComponent<Renderer>();
  Renderer* renderer = _renderer.Get();
  if (renderer == nullptr) return;
  if (renderer->materials.size() == 1) {
    ChangeColor1();
  } else if (renderer->materials.size() >= 2) {
    ChangeColor2();
  }
}

void SetColor::Start() {
  if (!SetRandomOnStart) return;
  Color1 = Random::ColorHSV(0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  // Awake may already have written the old Color1 to slot 0, so the new one has to be written over
  // it.
  ChangeColor1();
}

void SetColor::ChangeColor1() {
  Renderer* renderer = _renderer.Get();
  if (renderer == nullptr) return;
  renderer->GetPropertyBlock(_propBlock, 0);
  _propBlock.SetColor(material_color_id, Color1);
  renderer->SetPropertyBlock(_propBlock, 0);
}

void SetColor::ChangeColor2() {
  Renderer* renderer = _renderer.Get();
  if (renderer == nullptr) return;
  renderer->GetPropertyBlock(_propBlock, 1);
  _propBlock.SetColor(material_color_id, Color2);
  renderer->SetPropertyBlock(_propBlock, 1);
}

void SetColor::ChangeColors(Color col1, Color col2) {
  Renderer* renderer = _renderer.Get();
  if (renderer == nullptr) return;
  Color1 = col1;
  Color2 = col2;
  if (renderer->materials.size() == 1) {
    ChangeColor1();
  } else if (renderer->materials.size() >= 2) {
    ChangeColor1();
    ChangeColor2();
  }
}

void SetColor::DoChangeColor(float _time) {
  _propBlock = MaterialPropertyBlock{};
  _renderer = GetComponent<Renderer>();
  Renderer* renderer = _renderer.Get();
  // Any other material count returns before the routine starts, so OnColorChanged is not raised
  // for that call either.
  if (renderer == nullptr || renderer->materials.size() != 1) return;
  StartCoroutine(LerpColor(_time));
}

void SetColor::DoFlash(float time) {
  if (!_renderer) return;
  StartCoroutine(IFlashColor(time, flashColor));
}

float SetColor::FrameDeltaSec() const { return world().time().deltaTime; }

void SetColor::StepSlot0(Color target, float fraction) {
  Renderer* renderer = _renderer.Get();
  if (renderer == nullptr) return;  // the renderer went away during the fade
  renderer->GetPropertyBlock(_propBlock, 0);
  const Color current = effects_detail::SlotColor(*renderer, _propBlock, 0, material_color_id);
  _propBlock.SetColor(material_color_id, effects_detail::FadeToward(current, target, fraction));
  renderer->SetPropertyBlock(_propBlock, 0);
}

Routine SetColor::LerpColor(float time) {
  float t = 0;
  while (t < time) {
    t += FrameDeltaSec();
    StepSlot0(Color1, t / time);
    co_await NextFrame();
  }
  OnColorChanged.Raise();
}

// The flash colour is a copy taken at the call, so later writes to flashColor do not affect a
// running flash, while Color1 is read at each step of the way back.
Routine SetColor::IFlashColor(float time, Color _flashColor) {
  float t = 0;
  while (t < time) {
    t += FrameDeltaSec();
    StepSlot0(_flashColor, t / time);
    co_await NextFrame();
  }
  t = 0;
  while (t < time) {
    t += FrameDeltaSec();
    StepSlot0(Color1, t / time);
    co_await NextFrame();
  }
  OnColorChanged.Raise();
}

}  // namespace qd
