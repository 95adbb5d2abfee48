#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qd {
namespace {

AudioBackend* BackendOf(const World& world) {
  AudioSystem* system = world.GetSystem<AudioSystem>();
  return system != nullptr ? &system->backend() : nullptr;
}

}  // namespace

void AudioSource::DescribeFields(FieldList<AudioSource>& f) {
  f.Add("clip", &AudioSource::clip).Add("volume", &AudioSource::volume).Limit(0, 1);
}

void AudioSource::Awake() {
  if (clip == nullptr) return;
  if (AudioBackend* backend = BackendOf(world())) backend->Prepare(*clip);
}

void AudioSource::OnDisable() {
  clipEndSec_ = 0;
  oneShotEndSec_ = 0;
}

void AudioSource::Play() {
  if (clip == nullptr) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play a disabled audio source (on '" + gameObject().name + "')");
    return;
  }
  clipEndSec_ = StartSound(*clip);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot) {
  if (oneShot == nullptr) {
    Log::Warning("audio: PlayOneShot without a clip (on '" + gameObject().name + "')");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: cannot play a disabled audio source (on '" + gameObject().name + "')");
    return;
  }
  oneShotEndSec_ = std::max(oneShotEndSec_, StartSound(*oneShot));
}

bool AudioSource::isPlaying() const { return NowSec() < std::max(clipEndSec_, oneShotEndSec_); }

double AudioSource::StartSound(const AudioClip& sound) {
  // The timing does not depend on whether a device took the sound (silent, or every
  // channel busy): the game's pool frees sources by it either way.
  // With the master volume at 0 (the player's sound switch) nothing reaches the output.
  const float heard = volume * AudioListener::volume();
  if (AudioBackend* backend = BackendOf(world()); backend != nullptr && heard > 0) (void)backend->Play(sound, heard);
  return NowSec() + static_cast<double>(sound.length());
}

double AudioSource::NowSec() const { return world().time().unscaledTime; }

}  // namespace qd
