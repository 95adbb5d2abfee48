/*
 * One RegisterComponent call per type, needed before content using these six is loaded; a new
 * enemy component needs its own line here and its header above.
 */
#include "game/enemies/enemies_register.h"

#include "engine/core/component.h"
#include "game/enemies/EnemyGunfire.h"
#include "game/enemies/EnemyScript.h"
#include "game/enemies/ExlpodeMe.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"
#include "game/enemies/ResetMyParts.h"

namespace qd {

void RegisterEnemiesGameComponents() {
  RegisterComponent<EnemyScript>();
  RegisterComponent<EnemyGunfire>();
  RegisterComponent<ExlpodeMe>();
  RegisterComponent<ResetMyParts>();
  RegisterComponent<Health>();
  RegisterComponent<Explosion>();
}

}  // namespace qd
