/*
 * Swaps a null backend for a silent one, so backend() has an object to return.
 */
#include "engine/audio/audio_system.h"

#include <utility>

namespace qd {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

}  // namespace qd
