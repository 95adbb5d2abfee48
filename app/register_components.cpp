#include "app/register_components.h"

#include "engine/animation/animation_components.h"
#include "engine/audio/audio_components.h"
#include "game/audio/register.h"

namespace qd::app {

void RegisterAllComponents() {
  RegisterAnimationComponents();
  RegisterAudioComponents();
  RegisterAudioGameComponents();
}

}  // namespace qd::app
