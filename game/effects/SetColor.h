#pragma once
// Colours one renderer (walls, ground, background, combined meshes) without touching its
// shared materials: "_BaseColor" is overridden in the renderer's per-slot property blocks,
// slot 0 with Color1 and slot 1 with Color2.
//
// Material rules:
//   wake-up        one material: slot 0 = Color1; two or more: slot 1 = Color2 only
//                  (slot 0 keeps the material's own colour until a later call sets it)
//   ChangeColors   one material: slot 0; two or more: slots 0 and 1
//   DoChangeColor  fades slot 0 toward Color1, only on a renderer with exactly one material
//   DoFlash        slot 0 to flashColor and back to Color1, whatever the material count
// Without a renderer nothing happens.
//
// Fades and flashes are timed routines in scaled game seconds. Each frame moves the slot's
// current colour toward the target by the share of the time elapsed, so the colour eases
// out and lands exactly on the target in the frame the time is up; the target is read
// every frame, so writing Color1 during a fade redirects it. The first step runs at the
// call, with the delta of the frame in progress (or of the last one). OnColorChanged is
// raised once per fade or flash, when its routine resumes after landing (the next frame);
// deactivating the object ends them without it.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/material.h"

namespace qd {

class Renderer;

class SetColor final : public Component {
  QD_COMPONENT(SetColor)

 public:
  static inline GameEvent<> OnColorChanged;

  bool SetRandomOnStart = false;  // Start replaces Color1 with a random colour
  Color Color1 = Color::Clear();  // slot 0; where a fade goes and a flash returns to
  Color Color2 = Color::Clear();  // slot 1
  Color flashColor = Color::Clear();

  static void DescribeFields(FieldList<SetColor>& f);

  void Awake() override;
  void Start() override;

  // Sets Color1 and Color2 and writes them at once (see the rules above). On an object
  // that has never woken up nothing happens, and the colours are not kept either.
  void ChangeColors(Color col1, Color col2);
  // Fades slot 0 to Color1 over `_time` scaled seconds; 0 or less ends at once (raising
  // OnColorChanged) without changing the colour. Looks the renderer up again.
  void DoChangeColor(float _time);
  // Flashes slot 0 to flashColor and back to Color1, `time` scaled seconds each way.
  void DoFlash(float time);

 private:
  void ChangeColor1();
  void ChangeColor2();
  Routine LerpColor(float time);
  Routine IFlashColor(float time, Color _flashColor);
  // One frame of a fade: slot 0 moves toward `target` by `fraction`.
  void StepSlot0(Color target, float fraction);
  [[nodiscard]] float FrameDeltaSec() const;

  Ref<Renderer> _renderer;
  MaterialPropertyBlock _propBlock;
  int material_color_id = Shader::PropertyToID("_BaseColor");
};

}  // namespace qd
