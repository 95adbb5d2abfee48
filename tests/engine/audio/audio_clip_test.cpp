/*
 * Turns short sound descriptions into sample buffers and checks the result by measuring it:
 * length, loudness over time, pitch, and silence at both ends. Two helpers do the measuring over
 * ranges of sample indices, one taking the peak and the other counting sign changes to estimate
 * frequency. The remaining tests cover the refusal of bad descriptions, the conversion to 16-bit
 * samples, and the id that ties copies of a clip to one sound. Each test makes its own clips, so
 * their order does not matter.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qd {
namespace {

// The kinds of sound the game asks for.
SoundDesc Click() { return {"click", "square", 1800.0f, 0.0f, 0.03f, 0.0f, 0.025f, 0.5f}; }
// The values after the name and wave are start and end frequency in Hz, then duration, attack and
// decay in seconds, then volume. An end frequency of 0, as in Click, means the pitch does not
// change.
SoundDesc Explosion() { return {"explosion", "noise", 3000.0f, 200.0f, 0.8f, 0.005f, 0.79f, 1.0f}; }
SoundDesc Laser() { return {"laser", "saw", 1500.0f, 200.0f, 0.25f, 0.005f, 0.1f, 0.6f}; }
SoundDesc Thud() { return {"thud", "sine", 70.0f, 45.0f, 0.2f, 0.002f, 0.15f, 0.9f}; }

// Largest absolute sample in [from, to). The caller must keep `to` within the vector; an empty
// range gives 0.
float PeakOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float peak = 0.0f;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(s[i]));
  return peak;
}

// Counts the neighbours in [from, to) whose signs differ. Zero counts as positive, so passing
// through an exact 0 adds one change and not two. A steady tone gives two changes per cycle.
int SignChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) changes += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
  return changes;
}

TEST(SynthesizeClip, GameSoundsHaveTheirLengthAndSilentEnds) {
  for (const SoundDesc& desc : {Click(), Explosion(), Laser(), Thud()}) {
    SCOPED_TRACE(desc.name);
    const AudioClip clip = SynthesizeClip(desc);
    const auto expectedCount =
        static_cast<std::size_t>(std::lround(desc.durationSec * kSynthesisSampleRateHz));
    EXPECT_EQ(clip.name(), desc.name);
    EXPECT_EQ(clip.sampleRate(), kSynthesisSampleRateHz);
    // Must stop the test on a mismatch: the code below subtracts from the size and reads the first
    // and last samples, which needs a clip that is not empty.
    ASSERT_EQ(clip.sampleCount(), expectedCount);
    EXPECT_NEAR(clip.length(), desc.durationSec, 1.0f / kSynthesisSampleRateHz);

    const std::vector<float>& s = clip.samples();
    const std::size_t edge = 4;  // under a tenth of the shortest (1 ms) fade
    // Click asks for an attack of 0 and is held to the same limit, so even then the sound has to
    // fade in from 0. A jump at the start would be heard as a click.
    EXPECT_LT(PeakOf(s, 0, edge), 0.1f * desc.volume);
    EXPECT_LT(PeakOf(s, s.size() - edge, s.size()), 0.1f * desc.volume);
    EXPECT_FLOAT_EQ(s.front(), 0.0f);
    EXPECT_FLOAT_EQ(s.back(), 0.0f);
    // Audible, and never louder than asked.
    const float peak = PeakOf(s, 0, s.size());
    EXPECT_GT(peak, 0.5f * desc.volume);
    EXPECT_LE(peak, desc.volume + 1e-6f);
  }
}

TEST(SynthesizeClip, SineHasItsPitch) {
  const AudioClip clip = SynthesizeClip({"tone", "sine", 441.0f, 0.0f, 0.1f, 0.0f, 0.0f, 1.0f});
  // 44.1 cycles, two sign changes each.
  EXPECT_NEAR(SignChanges(clip.samples(), 0, clip.sampleCount()), 88, 2);
}

TEST(SynthesizeClip, SweepGlidesFromStartToEndPitch) {
  // The laser lasts 0.25 s, so a tenth of it is 25 ms.
  const AudioClip clip = SynthesizeClip(Laser());
  const std::size_t n = clip.sampleCount();
  // Exponential glide 1500 -> 200 Hz: the first tenth runs near 1500 Hz, the last near 200.
  const double tenthSec = static_cast<double>(clip.length()) / 10.0;
  // A saw changes sign twice per cycle: rising through zero and dropping back at the wrap.
  const double firstHz = SignChanges(clip.samples(), 0, n / 10) / 2.0 / tenthSec;
  const double lastHz = SignChanges(clip.samples(), n - n / 10, n) / 2.0 / tenthSec;
  // The glide falls by a factor of about 0.82 per tenth, from 1500 to about 1226 Hz in the first
  // one. That averages about 1360 Hz.
  EXPECT_NEAR(firstHz, 1350.0, 150.0);
  // The last tenth goes from about 245 to 200 Hz and averages about 222. One sign change in 25 ms
  // is worth 20 Hz, so the tolerance allows for two.
  EXPECT_NEAR(lastHz, 220.0, 40.0);
}

TEST(SynthesizeClip, AttackRisesAndDecayFalls) {
  // Attack until 0.1 s, full level until 0.2 s, then decay until 0.4 s. At 1000 Hz a cycle takes 1
  // ms, so even the shortest window below, 2 ms, holds whole cycles and its peak follows the
  // envelope.
  const AudioClip clip = SynthesizeClip({"swell", "sine", 1000.0f, 0.0f, 0.4f, 0.1f, 0.2f, 1.0f});
  const std::vector<float>& s = clip.samples();
  const auto at = [&](double sec) {
    return static_cast<std::size_t>(sec * kSynthesisSampleRateHz);
  };
  EXPECT_NEAR(PeakOf(s, at(0.045), at(0.055)), 0.5f, 0.05f);  // halfway up the attack
  EXPECT_NEAR(PeakOf(s, at(0.15), at(0.2)), 1.0f, 0.01f);     // sustained
  // Quadratic decay: a quarter of the way down only 0.5625 is left.
  EXPECT_NEAR(PeakOf(s, at(0.249), at(0.251)), 0.5625f, 0.03f);
  // At 0.39 s a twentieth of the decay is left, and 0.05 squared is 0.0025.
  EXPECT_LT(PeakOf(s, at(0.39), s.size()), 0.01f);
}

// Samples are compared for exact equality. The second sound differs from the first in its name
// alone, so the name must reach the noise seed.
TEST(SynthesizeClip, IsDeterministicAndNoiseIsSeededByName) {
  EXPECT_EQ(SynthesizeClip(Explosion()).samples(), SynthesizeClip(Explosion()).samples());
  SoundDesc other = Explosion();
  other.name = "explosion2";
  EXPECT_NE(SynthesizeClip(Explosion()).samples(), SynthesizeClip(other).samples());
}

TEST(SynthesizeClip, RejectsBadDescriptionsNamingTheField) {
  struct Case {
    const char* field;
    SoundDesc desc;
  };
  // NaN makes every ordering comparison false, so a check such as "frequency <= 0" would let it
  // through. It needs a case of its own.
  const float nan = std::nanf("");
  // Each row spoils one field of an otherwise valid sound, so the message can be expected to name
  // that field. The attack row fails because 0.2 s does not fit into a clip of 0.1 s.
  const Case cases[] = {
      {"wave", {"a", "triangle", 440.0f, 0.0f, 0.1f, 0.0f, 0.0f, 1.0f}},
      {"frequencyHz", {"a", "sine", 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 1.0f}},
      {"frequencyHz", {"a", "sine", nan, 0.0f, 0.1f, 0.0f, 0.0f, 1.0f}},
      {"frequencyHz", {"a", "sine", 30000.0f, 0.0f, 0.1f, 0.0f, 0.0f, 1.0f}},
      {"endFrequencyHz", {"a", "sine", 440.0f, -5.0f, 0.1f, 0.0f, 0.0f, 1.0f}},
      {"durationSec", {"a", "sine", 440.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
      {"durationSec", {"a", "sine", 440.0f, 0.0f, 60.0f, 0.0f, 0.0f, 1.0f}},
      {"attackSec", {"a", "sine", 440.0f, 0.0f, 0.1f, 0.2f, 0.0f, 1.0f}},
      {"decaySec", {"a", "sine", 440.0f, 0.0f, 0.1f, 0.0f, -0.1f, 1.0f}},
      {"volume", {"a", "sine", 440.0f, 0.0f, 0.1f, 0.0f, 0.0f, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::optional<std::string> error = FindSoundDescError(c.desc);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("sound \"a\""), std::string::npos) << *error;
    EXPECT_NE(error->find(c.field), std::string::npos) << *error;
    // The check and the synthesis must agree: what FindSoundDescError reports, SynthesizeClip
    // refuses by throwing.
    EXPECT_THROW((void)SynthesizeClip(c.desc), std::invalid_argument);
  }
  EXPECT_FALSE(FindSoundDescError(Laser()).has_value());
}

TEST(AudioClip, ConvertsToClampedPcm16) {
  const AudioClip clip("c", {1.0f, -1.0f, 0.0f, 2.0f, -3.0f, 0.5f}, 8000);
  // Full scale is 32767 in both directions, so -1 gives -32767 and not -32768. Values beyond ±1
  // are clamped instead of wrapping round. 0.5 * 32767 = 16383.5 is rounded to 16384, where
  // cutting off would give 16383.
  EXPECT_EQ(clip.ToPcm16(), (std::vector<int16_t>{32767, -32767, 0, 32767, -32767, 16384}));
}

// Two clips built from equal samples are two sounds with different ids, while a copy keeps the id
// of its source. A move takes the id along and leaves an empty clip with id 0, the same id a
// default clip has.
TEST(AudioClip, IdFollowsTheSoundNotTheObject) {
  const AudioClip a("a", {0.1f}, 8000);
  const AudioClip b("a", {0.1f}, 8000);
  EXPECT_NE(a.id(), 0u);
  EXPECT_NE(a.id(), b.id());
  AudioClip copy = a;
  EXPECT_EQ(copy.id(), a.id());
  AudioClip moved = std::move(copy);
  EXPECT_EQ(moved.id(), a.id());
  EXPECT_EQ(copy.id(), 0u);  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(AudioClip().id(), 0u);
  EXPECT_THROW(AudioClip("bad", {0.0f}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace qd
