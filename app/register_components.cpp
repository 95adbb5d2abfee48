#include "app/register_components.h"

#include "engine/animation/animation_components.h"
#include "engine/audio/audio_components.h"
#include "engine/physics/physics.h"
#include "engine/render/register.h"
#include "game/audio/register.h"

namespace qd::app {

void RegisterAllComponents() {
  RegisterAnimationComponents();
  RegisterAudioComponents();
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterAudioGameComponents();
}

}  // namespace qd::app
