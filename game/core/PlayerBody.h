#pragma once
// The player as the folders below it know it: a component of the scene that the enemies
// find (World::FindObjectOfType<PlayerBody>()) to aim at, to push the parts they lose along
// its facing and to draw their tracers to. The player's PlayerCtrl is the one there is.
#include "engine/core/component.h"

namespace qd {

class PlayerBody : public Component {};

}  // namespace qd
