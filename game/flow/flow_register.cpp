/*
 * Registers the game manager, the section data and the section stop with the engine, one call
 * each.
 */
#include "game/flow/flow_register.h"

#include "engine/core/component.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/flow/SectionStop.h"

namespace qd {

void RegisterFlowGameComponents() {
  RegisterComponent<GameMgr>();
  RegisterComponent<SectionData>();
  RegisterComponent<SectionStop>();
}

}  // namespace qd
