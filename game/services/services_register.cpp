/*
 * Registers the module's three component types, one call each; a new one needs its own line.
 */
#include "game/services/services_register.h"

#include "engine/core/component.h"
#include "game/services/FaceBookMgr.h"
#include "game/services/GPDR.h"
#include "game/services/GameAnal.h"

namespace qd {

void RegisterServicesGameComponents() {
  RegisterComponent<GPDR>();
  RegisterComponent<GameAnal>();
  RegisterComponent<FaceBookMgr>();
}

}  // namespace qd
