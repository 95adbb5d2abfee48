#pragma once
// Where sound goes: a sound device through SDL_mixer, or nowhere (headless runs, machines
// without a sound card). The app picks one with CreateAudioBackend.
#include <cstddef>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace qd {

class AudioBackend {
 public:
  AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;
  virtual ~AudioBackend();

  // Starts `clip` once on a free channel at `volume` (0 to 1, clamped) and returns at once.
  // False when nothing started: the clip is empty, or every channel is busy.
  virtual bool Play(const AudioClip& clip, float volume) = 0;
  // True when sounds go nowhere.
  [[nodiscard]] virtual bool IsSilent() const = 0;
  // Readies `clip` for the device ahead of its first Play, so that playing it in steady play
  // never allocates. Backends that need no preparation do nothing.
  virtual void Prepare(const AudioClip& clip);
};

// Plays nothing and counts what it was asked to play.
class SilentAudioBackend final : public AudioBackend {
 public:
  bool Play(const AudioClip& clip, float volume) override;
  [[nodiscard]] bool IsSilent() const override { return true; }
  // Plays that would have started on a device.
  [[nodiscard]] int playCount() const { return playCount_; }

 private:
  int playCount_ = 0;
};

// SDL_mixer on the default sound device. Each clip is converted to the device format on its
// first Prepare or Play and kept until the backend closes. Main thread only.
class SdlAudioBackend final : public AudioBackend {
 public:
  static constexpr int kChannelCount = 32;

  // Opens the device. Null, with a warning logged, when SDL has no device to open or another
  // SdlAudioBackend is open already (SDL_mixer holds one device per process).
  [[nodiscard]] static std::unique_ptr<SdlAudioBackend> Open();
  ~SdlAudioBackend() override;

  bool Play(const AudioClip& clip, float volume) override;
  [[nodiscard]] bool IsSilent() const override { return false; }
  void Prepare(const AudioClip& clip) override;
  // Clips converted for the device so far.
  [[nodiscard]] std::size_t convertedClipCount() const;

 private:
  struct Impl;
  explicit SdlAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Silent when headless (no device is ever opened) or when the device cannot be opened.
// With no sound card, SDL_AUDIODRIVER=dummy gives a working device that plays into nothing.
[[nodiscard]] std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless);

}  // namespace qd
