/*
 * Hands AudioSource to the component registry; nothing else is registered here.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_source.h"

namespace qd {
void RegisterAudioComponents() { RegisterComponent<AudioSource>(); }
}  // namespace qd
