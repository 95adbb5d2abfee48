#include "game/player/player_register.h"

#include "engine/core/component.h"
#include "game/player/AimScript.h"
#include "game/player/FixAnimRot.h"
#include "game/player/FollowCam.h"

namespace qd {

void RegisterPlayerGameComponents() {
  RegisterComponent<FollowCam>();
  RegisterComponent<AimScript>();
  RegisterComponent<FixAnimRot>();
}

}  // namespace qd
