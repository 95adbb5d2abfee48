/*
 * Start-up helpers: one picks the folder that game content is read from, the other runs the
 * registration function of each engine and game module in turn.
 */
#include "app/register_components.h"

#include "engine/animation/animation_components.h"
#include "engine/audio/audio_components.h"
#include "engine/physics/physics.h"
#include "engine/render/register.h"
#include "engine/services/register.h"
#include "engine/ui/register.h"
#include "game/audio/register.h"
#include "game/effects/register.h"
#include "game/enemies/enemies_register.h"
#include "game/flow/flow_register.h"
#include "game/player/player_register.h"
#include "game/scene/scene_register.h"
#include "game/services/services_register.h"
#include "game/ui/floating_text_register.h"
#include "game/ui/menu_register.h"

namespace qd::app {

std::filesystem::path DefaultContentDir() {
  // With an error code passed in, a failed lookup counts as no folder instead of throwing.
  std::error_code ec;
  // Relative to the working directory, and returned that way, so a later change of directory
  // changes what it points to.
  if (std::filesystem::is_directory("content", ec)) return "content";
  // Set at build time and returned without checking that it exists.
  return std::filesystem::path(QD_SOURCE_CONTENT_DIR);
}

void RegisterAllComponents() {
  RegisterAnimationComponents();
  RegisterAudioComponents();
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterServicesComponents();
  RegisterAudioGameComponents();
  RegisterEffectsGameComponents();
  RegisterEnemiesGameComponents();
  RegisterFlowGameComponents();
  RegisterFloatingTextGameComponents();
  RegisterMenuGameComponents();
  RegisterPlayerGameComponents();
  RegisterServicesGameComponents();
  RegisterSceneGameRules();
}

}  // namespace qd::app
