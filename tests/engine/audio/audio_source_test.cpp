/*
 * Drives AudioSource components by ticking a World and checks how long isPlaying() stays true and
 * which requests reach the audio backend. A source's requests pass through the world's
 * AudioSystem, which owns the backend, so the tests keep a borrowed pointer to it and read the
 * recorded calls afterwards. Clip lengths and tick sizes are chosen so that each check falls
 * clearly before or after an end time, never on it. The first test builds a fresh world for each
 * output and time scale, while the others share a fixture.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// Records what the sources asked of the device.
class RecordingBackend final : public AudioBackend {
 public:
  // The clip is kept by name, so a recorded call stays readable after the clip itself is gone.
  struct PlayCall {
    std::string clip;
    float volume;
  };
  bool Play(const AudioClip& clip, float volume) override {
    plays.push_back({clip.name(), volume});
    return true;
  }
  [[nodiscard]] bool IsSilent() const override { return false; }
  void Prepare(const AudioClip& clip) override { prepared.push_back(clip.name()); }

  std::vector<PlayCall> plays;
  std::vector<std::string> prepared;
};

// A clip of exactly `lengthSec` (at 1000 samples a second).
std::shared_ptr<const AudioClip> ClipOf(std::string name, float lengthSec) {
  // The cast drops any fraction of a sample, so lengths should be whole milliseconds: 0.25 s gives
  // 250 samples, each 0.1.
  return std::make_shared<const AudioClip>(
      std::move(name), std::vector<float>(static_cast<std::size_t>(lengthSec * 1000.0f), 0.1f),
      1000);
}

// Every case runs through the same checks, which shows that neither the backend nor timeScale
// changes how long a source counts as playing.
TEST(AudioSource, PlayingLastsTheClipLengthInRealTimeWithOrWithoutADevice) {
  enum class Output { Recording, Silent, None };
  struct Case {
    const char* name;
    Output output;
    float timeScale;
  };
  for (const Case& c : {Case{"device", Output::Recording, 1.0f},
                        Case{"device, slow motion", Output::Recording, 0.25f},
                        Case{"device, paused", Output::Recording, 0.0f},
                        Case{"silent backend", Output::Silent, 1.0f},
                        Case{"world without audio", Output::None, 1.0f}}) {
    SCOPED_TRACE(c.name);
    World world;
    // These stay null in the cases that do not use them, and the checks at the end of the loop
    // depend on that.
    RecordingBackend* recording = nullptr;
    SilentAudioBackend* silent = nullptr;
    if (c.output == Output::Recording) {
      auto backend = std::make_unique<RecordingBackend>();
      recording = backend.get();
      world.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    } else if (c.output == Output::Silent) {
      auto backend = std::make_unique<SilentAudioBackend>();
      silent = backend.get();
      world.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    }
    world.time().timeScale = c.timeScale;
    world.Tick(0.5f);  // the source starts some way into the world's life

    AudioSource& source = world.CreateObject("Clip").AddComponent<AudioSource>();
    source.clip = ClipOf("blast", 0.25f);
    source.volume = 0.7f;
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_TRUE(source.isPlaying());  // 0.2 s of 0.25
    // Now 0.3 s of ticks have passed since Play, beyond the 0.25 s clip. In the slow motion case
    // scaled time has moved by only 0.075 s, so a source following it would still be playing.
    world.Tick(0.1f);
    EXPECT_FALSE(source.isPlaying());

    if (recording != nullptr) {
      // An assertion that stops the test, because indexing plays[0] below needs at least one
      // entry.
      ASSERT_EQ(recording->plays.size(), 1u);
      EXPECT_EQ(recording->plays[0].clip, "blast");
      EXPECT_FLOAT_EQ(recording->plays[0].volume, 0.7f);
    }
    if (silent != nullptr) {
      EXPECT_EQ(silent->playCount(), 1);
    }
  }
}

// One world with a recording backend and one source. The world owns both through its system and
// its object, so the two raw pointers are valid only as long as the world member.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    auto owned = std::make_unique<RecordingBackend>();
    // The pointer has to be taken before the move below, which leaves `owned` null.
    backend = owned.get();
    world.AddSystem(std::make_unique<AudioSystem>(std::move(owned)));
    source = &world.CreateObject("Clip").AddComponent<AudioSource>();
  }
  World world;
  RecordingBackend* backend = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRestartsTheClipTiming) {
  source->clip = ClipOf("click", 0.2f);
  source->Play();
  world.Tick(0.15f);
  source->Play();
  world.Tick(0.15f);  // 0.3 s after the first start, 0.15 s after the second
  EXPECT_TRUE(source->isPlaying());
  world.Tick(0.1f);
  EXPECT_FALSE(source->isPlaying());
  // A restart is a second request to the backend, not just a reset of the timer.
  EXPECT_EQ(backend->plays.size(), 2u);
}

// A one-shot uses the source's volume but not its clip field, and isPlaying() lasts until the
// later of the two ends.
TEST_F(AudioSourceTest, OneShotPlaysOverTheClipAndLeavesItSet) {
  const auto shortClip = ClipOf("click", 0.1f);
  const auto longShot = ClipOf("laser", 0.3f);
  source->clip = shortClip;
  source->volume = 0.5f;
  source->Play();
  source->PlayOneShot(longShot);
  EXPECT_EQ(source->clip, shortClip);
  ASSERT_EQ(backend->plays.size(), 2u);
  EXPECT_EQ(backend->plays[1].clip, "laser");
  EXPECT_FLOAT_EQ(backend->plays[1].volume, 0.5f);

  world.Tick(0.2f);
  EXPECT_TRUE(source->isPlaying());  // the clip is over, the one-shot is not
  // A shorter one-shot (ending at 0.25 s) does not cut the longer one (0.3 s) short.
  source->PlayOneShot(ClipOf("tick", 0.05f));
  // These two ticks reach 0.28 s, after the tick's end at 0.25 s and before the laser's at 0.3 s.
  // The last tick goes on to 0.33 s.
  world.Tick(0.05f);
  world.Tick(0.03f);
  EXPECT_TRUE(source->isPlaying());
  world.Tick(0.05f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlaysNothingWithoutAClipOrWhileDisabled) {
  LogCapture log;
  source->Play();  // no clip: nothing to play, nothing to say
  source->PlayOneShot(nullptr);
  EXPECT_FALSE(source->isPlaying());
  // One line for two calls: Play without a clip is silent, while the null one-shot is logged.
  EXPECT_EQ(log.Lines().size(), 1u);

  // With a valid clip set, only the disabled state can stop the next two calls.
  source->clip = ClipOf("thud", 1.0f);
  source->SetEnabled(false);
  source->Play();
  source->PlayOneShot(source->clip);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(backend->plays.empty());
  EXPECT_EQ(log.CountContaining("disabled audio source"), 2);
}

// No tick happens here, so the 1 s clip cannot have run out. Deactivating ends it, and activating
// again does not resume it.
TEST_F(AudioSourceTest, DeactivatingTheObjectEndsPlaying) {
  source->clip = ClipOf("thud", 1.0f);
  source->Play();
  source->PlayOneShot(source->clip);
  source->gameObject().SetActive(false);
  source->gameObject().SetActive(true);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, CopiesOfATemplateKeepTheSettingsAndPrepareTheClip) {
  GameObject& prefab = world.CreateTemplate("Clip");
  AudioSource& original = prefab.AddComponent<AudioSource>();
  original.clip = ClipOf("explosion", 0.5f);
  original.volume = 0.3f;
  EXPECT_TRUE(backend->prepared.empty());  // templates never wake

  AudioSource* copy = world.Instantiate(prefab).GetComponent<AudioSource>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->clip, original.clip);
  EXPECT_FLOAT_EQ(copy->volume, 0.3f);
  // Exactly one entry, made when the copy woke.
  EXPECT_EQ(backend->prepared, std::vector<std::string>{"explosion"});
}

}  // namespace
}  // namespace qd
