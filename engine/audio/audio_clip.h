#pragma once
// Sound clips: mono PCM at a sample rate, and the synthesiser that makes the game's
// sounds from small descriptions (the repository holds no recorded sound files).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect_fwd.h"

namespace qd {

// Mono PCM sound. Immutable once made; copies share the id, because they hold the same
// sound, so a backend may cache its converted form by id.
class AudioClip {
 public:
  // How content files and field lists name this kind of asset.
  static constexpr std::string_view kAssetKind = "sound";  // content/sounds/

  AudioClip() = default;
  // `samples` are in [-1, 1]; `sampleRateHz` must be positive (std::invalid_argument).
  AudioClip(std::string name, std::vector<float> samples, int sampleRateHz);
  AudioClip(const AudioClip&) = default;
  AudioClip& operator=(const AudioClip&) = default;
  // A moved-from clip is empty with id 0.
  AudioClip(AudioClip&& other) noexcept;
  AudioClip& operator=(AudioClip&& other) noexcept;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<float>& samples() const { return samples_; }
  [[nodiscard]] std::size_t sampleCount() const { return samples_.size(); }
  [[nodiscard]] int sampleRate() const { return sampleRateHz_; }  // Hz
  [[nodiscard]] float length() const;                             // seconds
  [[nodiscard]] bool empty() const { return samples_.empty(); }
  // Process-unique per made clip; 0 for an empty default clip.
  [[nodiscard]] uint64_t id() const { return id_; }

  // The samples as signed 16-bit PCM, clamped to [-32767, 32767].
  [[nodiscard]] std::vector<int16_t> ToPcm16() const;

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRateHz_ = 0;
  uint64_t id_ = 0;
};

// A synthesised sound: one oscillator, a pitch sweep and an attack/decay envelope.
struct SoundDesc {
  std::string name;
  // "sine", "square", "saw" or "noise". For noise the frequency is the rate at which
  // fresh random values are drawn: low rates rumble, high rates hiss.
  std::string wave = "sine";
  float frequencyHz = 440.0f;
  // The pitch glides exponentially from frequencyHz to this over the sound; 0 = no glide.
  float endFrequencyHz = 0.0f;
  float durationSec = 0.1f;
  // Linear rise from silence at the start.
  float attackSec = 0.0f;
  // Fall to silence that ends with the sound (a quadratic curve, fast at first).
  float decaySec = 0.0f;
  float volume = 1.0f;  // peak amplitude, 0 to 1

  static constexpr std::string_view TypeName() { return "SoundDesc"; }
  static void DescribeFields(FieldList<SoundDesc>& f);
};

inline constexpr int kSynthesisSampleRateHz = 44100;
inline constexpr float kMaxSynthesisDurationSec = 10.0f;

// What is wrong with `desc`, naming the field and the allowed values; empty when it is fine.
[[nodiscard]] std::optional<std::string> FindSoundDescError(const SoundDesc& desc);

// Makes the clip at kSynthesisSampleRateHz. The same description always gives the same
// samples (noise is seeded from the name). Every clip starts and ends at silence: a ramp
// of at least a millisecond stops clicks even with no attack or decay.
// Throws std::invalid_argument with FindSoundDescError's message for a bad description.
[[nodiscard]] AudioClip SynthesizeClip(const SoundDesc& desc);

}  // namespace qd
