#include "game/flow/flow_register.h"

#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/flow/SectionStop.h"
#include "game/player/PlayerCtrl.h"

namespace qd {
namespace {

// The runner needs a course: a scene with a player and no level would play nothing.
std::string PlayerNeedsALevel(const GameObject& sceneRoot) {
  if (sceneRoot.GetComponentInChildren<PlayerCtrl>(true) == nullptr) return {};
  if (sceneRoot.GetComponentInChildren<GameMgr>(true) != nullptr) return {};
  return "the scene has a player (PlayerCtrl) but no GameMgr to lay out its course: add the level "
         "(an instance of the LevelConfig template) or give it back its GameMgr";
}

}  // namespace

void RegisterFlowGameComponents() {
  Content::AddSceneRule(PlayerNeedsALevel);
  RegisterComponent<GameMgr>();
  RegisterComponent<SectionData>();
  RegisterComponent<SectionStop>();
}

}  // namespace qd
