#pragma once
// A backend that hears what a device would: every sound it is asked to play is mixed into
// one mono timeline at the moment it starts, read from a clock the owner gives (seconds).
// Nothing is clamped, so a mix that would clip on a device shows as a peak above 1.
// For tests and tools; nothing reaches a speaker.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/audio/audio_device.h"

namespace qd {

class CaptureAudioBackend final : public AudioBackend {
 public:
  static constexpr int kRateHz = 44100;

  explicit CaptureAudioBackend(std::function<double()> clockSec);

  bool Play(const AudioClip& clip, float volume) override;
  [[nodiscard]] bool IsSilent() const override { return false; }

  // The mix so far, kRateHz samples per second from the clock's 0.
  [[nodiscard]] const std::vector<float>& mix() const { return mix_; }
  // The loudest sample (absolute) from `fromSec` to `toSec`; 0 where nothing sounded.
  [[nodiscard]] float PeakBetween(double fromSec, double toSec) const;

 private:
  std::function<double()> clockSec_;
  std::vector<float> mix_;
};

}  // namespace qd
