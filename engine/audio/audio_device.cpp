/*
 * Implements the silent backend and the choice between it and a real device, ending in silence if
 * none opens.
 */
#include "engine/audio/audio_device.h"

namespace qd {

AudioBackend::~AudioBackend() = default;

void AudioBackend::Prepare(const AudioClip& /*clip*/) {}

bool SilentAudioBackend::Play(const AudioClip& clip, float /*volume*/) {
  // Returning before the increment keeps empty clips out of playCount().
  if (clip.empty()) return false;
  ++playCount_;
  return true;
}

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless) {
  if (!headless) {
    if (std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::Open()) return device;
  }
  return std::make_unique<SilentAudioBackend>();
}

}  // namespace qd
