/*
 * Hands this folder's effect components to RegisterComponent in one call; a further component
 * needs its own line in the function below.
 */
#include "game/effects/register.h"

#include "engine/core/component.h"
#include "game/effects/AimScript.h"
#include "game/effects/ChangeColor.h"
#include "game/effects/CombineChildMesh.h"
#include "game/effects/SetColor.h"

namespace qd {

void RegisterEffectsGameComponents() {
  RegisterComponent<SetColor>();
  RegisterComponent<ChangeColor>();
  RegisterComponent<CombineChildMesh>();
  RegisterComponent<AimScript>();
}

}  // namespace qd
