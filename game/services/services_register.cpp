/*
 * Hands eight component types to RegisterComponent in one call; the list reaches beyond the
 * services folder into ui and weapons, and a new type needs its own include and line to be
 * registered here.
 */
#include "game/services/services_register.h"

#include "engine/core/component.h"
#include "game/services/FaceBookMgr.h"
#include "game/services/GPDR.h"
#include "game/services/GameAnal.h"
#include "game/ui/ChangeSceneAsync.h"
#include "game/ui/ChangeSceneAsyncImg.h"
#include "game/weapons/Attack.h"
#include "game/weapons/LaserScript.h"
#include "game/weapons/OnTrigger.h"

namespace qd {

void RegisterServicesGameComponents() {
  RegisterComponent<GPDR>();
  RegisterComponent<GameAnal>();
  RegisterComponent<FaceBookMgr>();
  RegisterComponent<ChangeSceneAsyncImg>();
  RegisterComponent<ChangeSceneAsync>();
  RegisterComponent<LaserScript>();
  RegisterComponent<Attack>();
  RegisterComponent<OnTrigger>();
}

}  // namespace qd
