/*
 * Adds each played clip into one growing mono buffer, indexed by clock time times kRateHz, and
 * searches that buffer for peaks. Overlapping plays sum where their ranges meet.
 */
#include "engine/audio/capture_backend.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qd {

CaptureAudioBackend::CaptureAudioBackend(std::function<double()> clockSec) : clockSec_(std::move(clockSec)) {}

bool CaptureAudioBackend::Play(const AudioClip& clip, float volume) {
  if (clip.empty() || clip.sampleRate() <= 0) return false;
  // A NaN volume fails the comparison and so counts as 0.
  const float level = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
  const double startSec = std::max(clockSec_(), 0.0);
  const auto start = static_cast<std::size_t>(std::llround(startSec * kRateHz));
  // Nearest-sample resampling: the game's clips are made at this rate already.
  const double step = static_cast<double>(clip.sampleRate()) / kRateHz;
  // A 22050 Hz clip has a step of 0.5, so its 100 samples fill 200 slots of the mix.
  const auto length = static_cast<std::size_t>(static_cast<double>(clip.sampleCount()) / step);
  if (mix_.size() < start + length) mix_.resize(start + length, 0.0f);
  for (std::size_t i = 0; i < length; ++i) {
    const auto from = std::min(static_cast<std::size_t>(static_cast<double>(i) * step), clip.sampleCount() - 1);
    mix_[start + i] += clip.samples()[from] * level;
  }
  return true;
}

float CaptureAudioBackend::PeakBetween(double fromSec, double toSec) const {
  // The end is exclusive: 0 to 0.5 s covers indices 0 to 22049. A range beyond the mix leaves the
  // loop unrun and gives 0.
  const auto lo = static_cast<std::size_t>(std::max(fromSec, 0.0) * kRateHz);
  const auto hi = std::min(mix_.size(), static_cast<std::size_t>(std::max(toSec, 0.0) * kRateHz));
  float peak = 0;
  for (std::size_t i = lo; i < hi; ++i) peak = std::max(peak, std::abs(mix_[i]));
  return peak;
}

}  // namespace qd
