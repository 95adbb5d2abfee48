/*
 * Registers this folder's component types one by one, so a new component needs its own line here.
 */
#include "game/audio/register.h"

#include "engine/core/component.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameSoundCues.h"
#include "game/audio/NiceVibrationsMgr.h"

namespace qd {

void RegisterAudioGameComponents() {
  RegisterComponent<AudioManager>();
  RegisterComponent<GameSoundCues>();
  RegisterComponent<NiceVibrationsMgr>();
}

}  // namespace qd
