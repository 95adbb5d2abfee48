#pragma once
// The scene's fog colour changer, a scene singleton (ChangeColor::Instance()). When a new
// level is prepared the level code calls DoChangeFog(2): the global fog colour fades, in
// a straight line over that many scaled seconds, from the colour it has at the call to
// the fog colour of the level's colour theme.
//
// It can also fade a two-colour gradient on its own object's renderer ("_TopColor" toward
// Color1, "_BottomColor" toward Color2, through slot 0's property block); that fade eases
// out like SetColor's and always ends on white over black.
//
// The theme colour comes through `themeFogColor`, which the level code installs: a plain
// function returning the current theme's fog colour, asked at every DoChangeFog and
// DoChangeColor. While none is installed FogColor is left as it is.
//
// No settings: the colours take their values here and FogColor is rewritten before every
// fade. Fades are timed routines; a new one does not stop a running one, and deactivating
// the object ends them. No event is raised.
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "game/core/MySingleton.h"

namespace qd {

class Renderer;

class ChangeColor final : public MySingleton<ChangeColor> {
  QD_COMPONENT(ChangeColor)

 public:
  using ThemeFogColorSource = Color (*)();
  static inline ThemeFogColorSource themeFogColor = nullptr;

  Color FogColor = Color::White();  // where the fog fade goes
  Color Color1 = Color::White();    // where the gradient's top goes
  Color Color2 = Color::Black();    // where the gradient's bottom goes

  // FogColor = the theme's fog colour; then the fog fades to it over `_time` scaled
  // seconds. 0 or less leaves the fog as it is.
  void DoChangeFog(float _time);
  // The gradient fade over `_time` scaled seconds; without a renderer on this object
  // nothing happens (FogColor is not touched either).
  void DoChangeColor(float _time);

 private:
  Routine LerpFogColor(float time);
  Routine LerpColor(float time);
  void TakeThemeFogColor();

  Ref<Renderer> _renderer;
  MaterialPropertyBlock _propBlock;
  int IDColorTop = Shader::PropertyToID("_TopColor");
  int IDColorBottom = Shader::PropertyToID("_BottomColor");
};

}  // namespace qd
