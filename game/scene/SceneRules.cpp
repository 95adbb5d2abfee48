/*
 * Defines checks on a scene's contents and hands them to Content as functions that take the
 * scene's root. The rules written here return an empty string when the scene is in order, and
 * otherwise a message saying what is wrong. Needs serves the rules of the form "a scene with this
 * component must also hold that one". The camera and tag rules stand on their own because they
 * look at more than presence.
 */
#include "game/scene/SceneRules.h"

#include <string>

#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "game/effects/ChangeColor.h"
#include "game/flow/GameMgr.h"
#include "game/flow/ReachCheck.h"
#include "game/player/PlayerCtrl.h"
#include "game/services/GPDR.h"
#include "game/ui/MenuController.h"
#include "game/ui/PauseMenu.h"

namespace qd {
namespace {

// `user` reaches the scene's `Needed` by Instance(), which would log an error at each use.
template <class User, class Needed>
std::string Needs(const GameObject& sceneRoot, const char* userText, const char* why, const char* fix) {
  // The rule binds only a scene that holds a User; a scene without one passes, whatever else it
  // lacks.
  if (sceneRoot.GetComponentInChildren<User>(true) == nullptr) return {};
  if (sceneRoot.GetComponentInChildren<Needed>(true) != nullptr) return {};
  // The arguments are joined into one sentence, so they must be fragments: "a pause menu
  // (PauseMenu)" follows "the scene has", and `fix` follows the colon.
  return std::string("the scene has ") + userText + " but no " + std::string(Needed::TypeName()) + " " + why + ": " +
         fix;
}

// Aiming, the laser and floating texts over the world all place themselves with the main
// camera.
std::string PlayerNeedsAMainCamera(const GameObject& sceneRoot) {
  if (sceneRoot.GetComponentInChildren<PlayerCtrl>(true) == nullptr) return {};
  std::vector<Camera*> cameras;
  sceneRoot.GetComponentsInChildren<Camera>(cameras, true);
  for (const Camera* camera : cameras) {
    // One camera that is both enabled and tagged is enough. A tagged but disabled camera beside an
    // enabled untagged one does not pass.
    if (camera->enabled() && camera->CompareTag("MainCamera")) return {};
  }
  return "the scene has a player (PlayerCtrl) but no camera tagged MainCamera to aim with: tag the game's "
         "camera \"MainCamera\"";
}

// Section stops halt only an object tagged Player; any other runner would never stop.
std::string PlayerIsTaggedPlayer(const GameObject& sceneRoot) {
  const PlayerCtrl* player = sceneRoot.GetComponentInChildren<PlayerCtrl>(true);
  // A scene without a player has nothing to check here. Only the one player the search returns is
  // looked at.
  if (player == nullptr || player->CompareTag("Player")) return {};
  return "the player '" + player->gameObject().name + "' is tagged '" + player->gameObject().tag +
         "': section stops halt only an object tagged \"Player\", so it would never stop";
}

}  // namespace

void AddGameSceneRules() {
  Content::AddSceneRule([](const GameObject& root) {
    return Needs<PlayerCtrl, GameMgr>(root, "a player (PlayerCtrl)", "to lay out its course",
                                      "add the level (an instance of the LevelConfig template) or give it back its "
                                      "GameMgr");
  });
  Content::AddSceneRule([](const GameObject& root) {
    return Needs<PlayerCtrl, NiceVibrationsMgr>(root, "a player (PlayerCtrl)", "for its haptics",
                                                "add an object with a NiceVibrationsMgr");
  });
  // The rules chain: a player asks for a GameMgr, which in turn asks for the HUD here and the fog
  // fader below. A scene with a player alone breaks the first rule but not this one.
  Content::AddSceneRule([](const GameObject& root) {
    return Needs<GameMgr, MenuController>(root, "a level (GameMgr)", "to show its score and menus",
                                          "add the HUD (an instance of the GameCanvas template)");
  });
  Content::AddSceneRule([](const GameObject& root) {
    return Needs<GameMgr, ChangeColor>(root, "a level (GameMgr)", "to fade the fog to each level's colours",
                                       "add an object with a ChangeColor");
  });
  Content::AddSceneRule([](const GameObject& root) {
    return Needs<PauseMenu, GPDR>(root, "a pause menu (PauseMenu)", "to show the consent dialog from",
                                  "add an object with a GPDR (the GameCanvas template has one)");
  });
  // These already take just the root, so they need no lambda to supply texts as the Needs rules
  // do.
  Content::AddSceneRule(PlayerNeedsAMainCamera);
  Content::AddSceneRule(PlayerIsTaggedPlayer);
  Content::AddSceneRule(CheckReachOfEveryStop);
}

}  // namespace qd
