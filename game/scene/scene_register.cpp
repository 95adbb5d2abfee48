/*
 * Passes the scene module's registration straight on to AddGameSceneRules.
 */
#include "game/scene/scene_register.h"

#include "game/scene/SceneRules.h"

namespace qd {

void RegisterSceneGameRules() { AddGameSceneRules(); }

}  // namespace qd
