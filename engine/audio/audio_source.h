#pragma once
// A component that plays clips into its world's AudioSystem.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace qd {

class AudioSource final : public Component {
  QD_COMPONENT(AudioSource)

 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;  // 0 to 1, times the master volume (AudioListener)

  static void DescribeFields(FieldList<AudioSource>& f);

  // Plays `clip` from its start; nothing without a clip. Starting again restarts the
  // timing; on a device the earlier sound is not cut short.
  void Play();
  // Plays `oneShot` once at `volume`, over whatever is playing; `clip` stays as it is.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot);

  // True while a sound this source started (Play or PlayOneShot) still sounds: for the
  // clip's length in real seconds from its start, since the time scale does not slow a
  // sound down. The same with or without a device; false once the source is disabled.
  [[nodiscard]] bool isPlaying() const;

  // Readies `clip` for the device so that its first play does not allocate.
  void Awake() override;
  void OnDisable() override;

 private:
  // Sends `sound` to the world's audio, if it has any; returns when it stops sounding.
  double StartSound(const AudioClip& sound);
  [[nodiscard]] double NowSec() const;  // real seconds of the world

  // End of the clip started by Play and of the latest one-shot, in real world seconds.
  double clipEndSec_ = 0;
  double oneShotEndSec_ = 0;
};

}  // namespace qd
