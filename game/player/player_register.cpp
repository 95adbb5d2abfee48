/*
 * Registers the player module's eight component types with the engine, one call for each type, so
 * a component class added to this module needs its own include and its own line here.
 */
#include "game/player/player_register.h"

#include "engine/core/component.h"
#include "game/player/AimSight.h"
#include "game/player/Attack.h"
#include "game/player/FixAnimRot.h"
#include "game/player/FollowCam.h"
#include "game/player/LaserScript.h"
#include "game/player/OnTrigger.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PlayerLook.h"

namespace qd {

void RegisterPlayerGameComponents() {
  RegisterComponent<PlayerCtrl>();
  RegisterComponent<PlayerLook>();
  RegisterComponent<FollowCam>();
  RegisterComponent<AimSight>();
  RegisterComponent<FixAnimRot>();
  RegisterComponent<LaserScript>();
  RegisterComponent<Attack>();
  RegisterComponent<OnTrigger>();
}

}  // namespace qd
