#pragma once
// What the game's scene must hold, checked when a scene is loaded, before any of it wakes:
// a scene with a runner needs a level, a camera to aim with, haptics; a level needs its HUD
// and fog fader. A scene that breaks one is refused with what is missing, instead of
// playing on with an error in every frame or a runner that never stops.

namespace qd {

void AddGameSceneRules();

}  // namespace qd
