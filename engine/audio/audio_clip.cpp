/*
 * Stores sound samples with their rate and an id, and renders short sounds from a SoundDesc.
 * SynthesizeClip validates the description first, and its later arithmetic relies on those ranges.
 * It then walks sample by sample: a running phase picks the waveform's value, the envelope and
 * volume scale it, and the frequency glides on. Noise is seeded from the sound's name, so the same
 * description gives the same samples.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "engine/core/reflect.h"

namespace qd {
namespace {

// Starts at 1 because 0 marks a clip without samples. Atomic, so clips made on different threads
// get different ids.
std::atomic<uint64_t> g_nextClipId{1};

constexpr float kMinDurationSec = 0.001f;
// Half the sample rate is the highest frequency the samples can represent.
constexpr float kMaxFrequencyHz = kSynthesisSampleRateHz / 2.0f;
// Shortest fade at either end; a jump from or to silence would click.
constexpr double kMinEdgeSec = 0.001;

enum class Wave { Sine, Square, Saw, Noise };

std::optional<Wave> ParseWave(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  return std::nullopt;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Small fast generator for noise; seeded from the sound's name so each sound is repeatable.
class NoiseGenerator {
 public:
  explicit NoiseGenerator(const std::string& seedText) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : seedText) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    state_ = hash;
  }
  // Uniform in [-1, 1).
  double Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly. Scaling by 2/2^53 gives 0 up to just below 2, and
    // subtracting 1 centres the range.
    return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  uint64_t state_;
};

// Envelope gain at sample `index` of `count`: 0 at the first and the last sample.
double Envelope(std::size_t index, std::size_t count, double attackSamples, double decaySamples) {
  // The attack is linear, the decay squared, and the lower one wins where they overlap. With count
  // 101, attack 10 and decay 50, index 5 gives 0.5; index 75 is 25 from the end, so 0.5 squared
  // gives 0.25. Both lengths must be above 0 and count at least 1.
  const double fromStart = static_cast<double>(index);
  const double toEnd = static_cast<double>(count - 1 - index);
  const double rise = std::min(1.0, fromStart / attackSamples);
  const double fall = std::min(1.0, toEnd / decaySamples);
  return std::min(rise, fall * fall);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRateHz)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRateHz_(sampleRateHz) {
  if (sampleRateHz <= 0) {
    // Uses the member, because the parameter has already been moved from.
    throw std::invalid_argument("audio clip " + Quoted(name_) + ": sample rate must be positive");
  }
  // Relaxed order is enough: the ids need only differ, they don't publish other data.
  id_ = samples_.empty() ? 0 : g_nextClipId.fetch_add(1, std::memory_order_relaxed);
}

AudioClip::AudioClip(AudioClip&& other) noexcept
    : name_(std::move(other.name_)),
      samples_(std::move(other.samples_)),
      sampleRateHz_(std::exchange(other.sampleRateHz_, 0)),
      id_(std::exchange(other.id_, 0)) {
  // The id has moved along with the samples, so the source is left as an empty clip with id 0 and
  // rate 0.
  other.samples_.clear();
}

AudioClip& AudioClip::operator=(AudioClip&& other) noexcept {
  // Without this test, assigning a clip to itself would clear its own samples.
  if (this != &other) {
    name_ = std::move(other.name_);
    samples_ = std::move(other.samples_);
    other.samples_.clear();
    sampleRateHz_ = std::exchange(other.sampleRateHz_, 0);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

float AudioClip::length() const {
  // A moved-from clip has rate 0, which must not become a divisor.
  if (sampleRateHz_ <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(samples_.size()) / sampleRateHz_);
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  std::vector<int16_t> pcm(samples_.size());
  std::transform(samples_.begin(), samples_.end(), pcm.begin(), [](float s) {
    // Clamping comes first because a louder sample would not fit 16 bits. The scale is symmetric:
    // -1 becomes -32767, and 0.5 becomes 16384 after rounding.
    const float clamped = std::clamp(s, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
  });
  return pcm;
}

std::optional<std::string> FindSoundDescError(const SoundDesc& desc) {
  const std::string where = "sound " + Quoted(desc.name) + ": ";
  const std::optional<Wave> wave = ParseWave(desc.wave);
  if (!wave) {
    return where + "wave is " + Quoted(desc.wave) +
           "; use \"sine\", \"square\", \"saw\" or \"noise\"";
  }
  // Written so that NaN fails every range test.
  if (!(desc.frequencyHz > 0.0f && desc.frequencyHz <= kMaxFrequencyHz)) {
    return where + "frequencyHz must be above 0 and at most 22050";
  }
  if (!(desc.endFrequencyHz == 0.0f ||
        (desc.endFrequencyHz > 0.0f && desc.endFrequencyHz <= kMaxFrequencyHz))) {
    return where + "endFrequencyHz must be 0 (no glide) or above 0 and at most 22050";
  }
  if (!(desc.durationSec >= kMinDurationSec && desc.durationSec <= kMaxSynthesisDurationSec)) {
    return where + "durationSec must be from 0.001 to 10";
  }
  // Attack and decay are each held to the duration, but their sum may exceed it; the envelope
  // copes by taking the lower gain.
  if (!(desc.attackSec >= 0.0f && desc.attackSec <= desc.durationSec)) {
    return where + "attackSec must be from 0 to durationSec";
  }
  if (!(desc.decaySec >= 0.0f && desc.decaySec <= desc.durationSec)) {
    return where + "decaySec must be from 0 to durationSec";
  }
  if (!(desc.volume >= 0.0f && desc.volume <= 1.0f)) {
    return where + "volume must be from 0 to 1";
  }
  return std::nullopt;
}

AudioClip SynthesizeClip(const SoundDesc& desc) {
  if (std::optional<std::string> error = FindSoundDescError(desc)) {
    throw std::invalid_argument(*error);
  }
  const Wave wave = *ParseWave(desc.wave);
  const double rate = kSynthesisSampleRateHz;
  // The minimum duration of 0.001 s still gives dozens of samples, which keeps the divisor count -
  // 1 below above zero.
  const auto count =
      static_cast<std::size_t>(std::lround(static_cast<double>(desc.durationSec) * rate));
  // The floor also keeps the envelope from dividing by zero when attack or decay is 0.
  const double attackSamples = std::max(static_cast<double>(desc.attackSec), kMinEdgeSec) * rate;
  const double decaySamples = std::max(static_cast<double>(desc.decaySec), kMinEdgeSec) * rate;

  // Exponential glide: the same factor per sample, so pitch moves evenly to the ear.
  const double startHz = static_cast<double>(desc.frequencyHz);
  const double endHz = static_cast<double>(desc.endFrequencyHz > 0.0f ? desc.endFrequencyHz : desc.frequencyHz);
  // There are count - 1 steps between count samples, so the last one lands on the end frequency.
  // From 440 to 880 Hz over 101 samples, sample 50 is at about 622 Hz, not 660. Without a glide
  // the factor is 1.
  const double glidePerSample = std::pow(endHz / startHz, 1.0 / static_cast<double>(count - 1));

  const double volume = static_cast<double>(desc.volume);
  NoiseGenerator noise(desc.name);
  double noiseFrom = noise.Next();
  double noiseTo = noise.Next();

  std::vector<float> samples(count);
  double frequencyHz = startHz;
  double phase = 0.0;  // cycles, in [0, 1)
  for (std::size_t i = 0; i < count; ++i) {
    double value = 0.0;
    switch (wave) {
      case Wave::Sine: value = std::sin(2.0 * std::numbers::pi * phase); break;
      case Wave::Square: value = phase < 0.5 ? 1.0 : -1.0; break;
      case Wave::Saw: value = 2.0 * phase - 1.0; break;
      // Slides from one random value to the next over each cycle, so the frequency sets how often
      // a new value is drawn.
      case Wave::Noise: value = noiseFrom + (noiseTo - noiseFrom) * phase; break;
    }
    const double gain = Envelope(i, count, attackSamples, decaySamples) * volume;
    samples[i] = static_cast<float>(std::clamp(value * gain, -1.0, 1.0));

    // Adding up the phase, instead of computing it from the index, keeps the wave continuous while
    // the frequency changes.
    phase += frequencyHz / rate;
    while (phase >= 1.0) {
      phase -= 1.0;
      // The next stretch starts at the value the last one reached, so noise has no jumps at a
      // wrap.
      noiseFrom = noiseTo;
      noiseTo = noise.Next();
    }
    frequencyHz *= glidePerSample;
  }
  return AudioClip(desc.name, std::move(samples), kSynthesisSampleRateHz);
}

void SoundDesc::DescribeFields(FieldList<SoundDesc>& f) {
  f.Add("name", &SoundDesc::name)
      .Add("wave", &SoundDesc::wave)
      .Add("frequencyHz", &SoundDesc::frequencyHz)
      .Add("endFrequencyHz", &SoundDesc::endFrequencyHz)
      .Add("durationSec", &SoundDesc::durationSec)
      .Add("attackSec", &SoundDesc::attackSec)
      .Add("decaySec", &SoundDesc::decaySec)
      .Add("volume", &SoundDesc::volume);
}

}  // namespace qd
