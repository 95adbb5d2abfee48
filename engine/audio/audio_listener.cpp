/*
 * Keeps the process-wide master volume in one variable, clamped as it is set.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

namespace qd::AudioListener {
namespace {
float masterVolume = 1;
}  // namespace

float volume() { return masterVolume; }
void SetVolume(float volume) { masterVolume = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace qd::AudioListener
