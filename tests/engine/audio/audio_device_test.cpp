/*
 * Checks which audio backend is chosen and how it plays: a silent one that just counts, or one
 * that plays through SDL_mixer. CreateAudioBackend makes the choice from its headless flag and
 * from whether a device opens, and SDL picks the driver from an environment variable that the
 * tests set for their own scope. An open device is state of the whole process, so a backend has to
 * be destroyed before another can open one. The tests therefore ask SDL itself whether anything is
 * still open.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "tests/support/scoped_env.h"

namespace qd {
namespace {

// Each call synthesizes a new sound with its own id, so a test that wants the same sound twice
// must keep the clip or copy it.
AudioClip Beep(float durationSec = 0.05f) {
  return SynthesizeClip({"beep", "sine", 880.0f, 0.0f, durationSec, 0.0f, 0.01f, 0.5f});
}

// True if either SDL's audio subsystem or the mixer is up, so a half-finished shutdown is noticed
// too. Mix_QuerySpec returns 0 when the mixer is not open; the values it fills in are not used.
bool DeviceIsOpen() {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  return SDL_WasInit(SDL_INIT_AUDIO) != 0 || Mix_QuerySpec(&rate, &format, &channels) != 0;
}

using testsupport::ScopedEnv;

bool DummyDriverSelected() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // The null check must come first, since a std::string cannot be made from a null pointer.
  return driver != nullptr && std::string(driver) == "dummy";
}

TEST(SilentAudioBackend, CountsPlaysOfClipsWithSound) {
  SilentAudioBackend silent;
  const AudioClip beep = Beep();
  EXPECT_TRUE(silent.IsSilent());
  EXPECT_TRUE(silent.Play(beep, 1.0f));
  EXPECT_TRUE(silent.Play(beep, 0.0f));
  EXPECT_FALSE(silent.Play(AudioClip(), 1.0f));
  // Volume 0 still counts as a play, but the empty clip does not: two of the three calls.
  EXPECT_EQ(silent.playCount(), 2);
}

TEST(CreateAudioBackend, HeadlessNeverOpensADevice) {
  // With the dummy driver a device could open, so only the headless flag keeps it closed.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::unique_ptr<AudioBackend> backend = CreateAudioBackend(true);
  ASSERT_NE(backend, nullptr);
  EXPECT_TRUE(backend->IsSilent());
  EXPECT_FALSE(DeviceIsOpen());
  EXPECT_TRUE(backend->Play(Beep(), 1.0f));
  // Asked again after a play, in case the first sound were what opens a device.
  EXPECT_FALSE(DeviceIsOpen());
}

TEST(CreateAudioBackend, FallsBackToSilentWithAWarningWhenNoDeviceOpens) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  LogCapture log;
  std::unique_ptr<AudioBackend> backend = CreateAudioBackend(false);
  ASSERT_NE(backend, nullptr);
  EXPECT_TRUE(backend->IsSilent());
  EXPECT_FALSE(DeviceIsOpen());
  // The test must stop here if nothing was logged, since the next line reads the first entry. It
  // also limits the fallback to a single message.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
  EXPECT_TRUE(log.Contains("sound is off"));
}

// Runs where SDL_AUDIODRIVER=dummy gives a device with no sound card behind it (CI).
class SdlAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running at all.
    if (!DummyDriverSelected()) GTEST_SKIP() << "set SDL_AUDIODRIVER=dummy to run";
  }
};

TEST_F(SdlAudioBackendTest, PlaysOnChannelsAndConvertsEachClipOnce) {
  {
    // The inner block destroys the backend before the last check, which expects the device to be
    // closed by then.
    std::unique_ptr<AudioBackend> backend = CreateAudioBackend(false);
    ASSERT_NE(backend, nullptr);
    ASSERT_FALSE(backend->IsSilent());
    auto& device = dynamic_cast<SdlAudioBackend&>(*backend);

    const AudioClip beep = Beep(1.0f);  // long enough to be playing while the test looks
    const AudioClip copy = beep;
    device.Prepare(beep);
    EXPECT_EQ(device.convertedClipCount(), 1u);
    EXPECT_TRUE(device.Play(beep, 0.5f));
    // The copy carries the id of the beep, so the converted samples are found again. A volume
    // above 1 is accepted.
    EXPECT_TRUE(device.Play(copy, 2.0f));  // same sound: no second conversion
    EXPECT_EQ(device.convertedClipCount(), 1u);
    // Channel -1 asks SDL_mixer for the number of channels playing, so both plays must be sounding
    // at once.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_FALSE(device.Play(AudioClip(), 1.0f));

    // A second device in the same process falls back to silent.
    LogCapture log;
    // The first backend still holds the device at this point, which is what makes the second one
    // fall back.
    EXPECT_TRUE(CreateAudioBackend(false)->IsSilent());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_FALSE(DeviceIsOpen());
}

TEST_F(SdlAudioBackendTest, RefusesToPlayWhenEveryChannelIsBusy) {
  std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::Open();
  ASSERT_NE(device, nullptr);
  // Two seconds keep the first channels busy until the loop has filled the last one.
  const AudioClip beep = Beep(2.0f);
  for (int i = 0; i < SdlAudioBackend::kChannelCount; ++i) {
    ASSERT_TRUE(device->Play(beep, 0.1f)) << "play " << i;
  }
  EXPECT_FALSE(device->Play(beep, 0.1f));
  // Stopping one channel is enough for the next play to succeed, so the refusal was due to the
  // busy channels and does not last.
  Mix_HaltChannel(0);
  EXPECT_TRUE(device->Play(beep, 0.1f));
}

}  // namespace
}  // namespace qd
