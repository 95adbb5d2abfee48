#pragma once

namespace qd {

// The rules every game scene is checked against when it loads (SceneRules.h).
void RegisterSceneGameRules();

}  // namespace qd
