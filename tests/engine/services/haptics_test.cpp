/*
 * Checks the haptics backends through what they record and log. Calls to Play and Vibrate go in,
 * and the tests read them back from the kept record, the captured debug log or a file on disk. The
 * current backend sits behind a global accessor, so the tests that replace it share state and use
 * a fixture that resets it. The factory tests use real SDL state, which is why one of them depends
 * on the machine it runs on.
 */
#include "engine/services/haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"

namespace qd {
namespace {

// The order matters: the first test pairs it with a table of log texts, and the bounded-record
// test picks entries by index modulo 7, so a new type changes both.
constexpr HapticType kAllTypes[] = {
    HapticType::Selection,   HapticType::Success,      HapticType::Warning,     HapticType::Failure,
    HapticType::LightImpact, HapticType::MediumImpact, HapticType::HeavyImpact,
};

TEST(NullHaptics, RecordsAndLogsOneCallPerRequestInOrder) {
  NullHaptics haptics;
  LogCapture log;
  std::vector<HapticRequest> expected;
  for (HapticType type : kAllTypes) {
    haptics.Play(type);
    expected.push_back(HapticRequest::Pattern(type));
  }
  haptics.Vibrate();
  expected.push_back(HapticRequest::Vibration());
  haptics.Play(HapticType::Selection);  // repeats are separate calls
  expected.push_back(HapticRequest::Pattern(HapticType::Selection));

  EXPECT_EQ(haptics.calls(), expected);
  EXPECT_EQ(haptics.callCount(), expected.size());

  const char* lines[] = {"haptic: selection",    "haptic: success",      "haptic: warning",
                         "haptic: failure",      "haptic: light impact", "haptic: medium impact",
                         "haptic: heavy impact", "haptic: vibrate",      "haptic: selection"};
  // Fatal, because the loop indexes both lists. Nine lines are due: seven types, one vibration and
  // the repeated selection.
  ASSERT_EQ(log.Lines().size(), std::size(lines));
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    EXPECT_EQ(log.Lines()[i].level, LogLevel::Debug);
    EXPECT_EQ(log.Lines()[i].text, lines[i]);
  }
}

TEST(NullHaptics, KeepsTheLatestCallsInABoundedRecord) {
  NullHaptics haptics;
  // 44 more than the record holds, so calls 0 to 43 must have been dropped by the end.
  const std::size_t total = NullHaptics::kHistoryCapacity + 44;
  for (std::size_t i = 0; i < total; ++i) haptics.Play(kAllTypes[i % 7]);
  const std::vector<HapticRequest> calls = haptics.calls();
  ASSERT_EQ(calls.size(), NullHaptics::kHistoryCapacity);
  // The count covers dropped calls too, so it differs from the record's size once the record is
  // full.
  EXPECT_EQ(haptics.callCount(), total);
  // The oldest call left is number 44, and 44 % 7 = 2, which is Warning.
  EXPECT_EQ(calls.front(), HapticRequest::Pattern(kAllTypes[44 % 7]));
  EXPECT_EQ(calls.back(), HapticRequest::Pattern(kAllTypes[(total - 1) % 7]));

  haptics.Clear();
  EXPECT_TRUE(haptics.calls().empty());
  haptics.Vibrate();
  EXPECT_EQ(haptics.calls(), std::vector<HapticRequest>{HapticRequest::Vibration()});
}

TEST(HapticType, CodesMapToTheirKinds) {
  for (HapticType type : kAllTypes) {
    EXPECT_EQ(HapticTypeFromCode(static_cast<int>(type)), type);
  }
  // Pins one number outright, since the round trip above would still pass if the enumerators were
  // reordered.
  EXPECT_EQ(HapticTypeFromCode(3), HapticType::Failure);
  EXPECT_FALSE(HapticTypeFromCode(-1).has_value());
  // The seven types use codes 0 to 6, so 7 is the first one past the end.
  EXPECT_FALSE(HapticTypeFromCode(7).has_value());
  EXPECT_EQ(HapticTypeName(static_cast<HapticType>(9)), "unknown");
}

class HapticsAccessor : public ::testing::Test {
 protected:
  // The backend is global and outlives a test. TearDown also runs after a failed ASSERT, so a
  // replacement never reaches the next test.
  void TearDown() override { Haptics::Set(nullptr); }
};

TEST_F(HapticsAccessor, DefaultsToNullHapticsAndTakesAReplacement) {
  Haptics::Set(nullptr);
  ASSERT_NE(dynamic_cast<NullHaptics*>(&Haptics::Get()), nullptr);

  auto owned = std::make_unique<NullHaptics>();
  // Taken before the move, which leaves `owned` empty. It may be followed only while the accessor
  // still holds the backend.
  NullHaptics* installed = owned.get();
  Haptics::Set(std::move(owned));
  EXPECT_EQ(&Haptics::Get(), installed);
  Haptics::Get().Play(HapticType::Success);
  EXPECT_EQ(installed->calls(),
            std::vector<HapticRequest>{HapticRequest::Pattern(HapticType::Success)});

  Haptics::Set(nullptr);
  EXPECT_NE(&Haptics::Get(), installed);
  EXPECT_NE(dynamic_cast<NullHaptics*>(&Haptics::Get()), nullptr);
}

TEST(RecordingHaptics, StandsInForADeviceAndWritesEveryCallToItsLogAsItComes) {
  const std::string path = ::testing::TempDir() + "/haptics-record.log";
  std::unique_ptr<RecordingHaptics> haptics = RecordingHaptics::WritingTo(path);
  ASSERT_NE(haptics, nullptr);
  EXPECT_TRUE(haptics->hasDevice());
  EXPECT_FALSE(NullHaptics().hasDevice());
  // Opens the file anew on each call while the backend is still alive, so it sees only what has
  // already reached the file.
  const auto logged = [&path] {
    std::ifstream in(path);
    std::string all, line;
    while (std::getline(in, line)) all += line + "\n";
    return all;
  };
  haptics->Play(HapticType::Selection);
  EXPECT_EQ(logged(), "selection\n") << "written at once, not at the end";
  haptics->Play(HapticType::HeavyImpact);
  haptics->Vibrate();
  haptics->Play(HapticType::Failure);
  EXPECT_EQ(logged(), "selection\nheavy impact\nvibrate\nfailure\n");
  // The outer parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(haptics->calls(), (std::vector<HapticRequest>{HapticRequest::Pattern(HapticType::Selection),
                                                         HapticRequest::Pattern(HapticType::HeavyImpact),
                                                         HapticRequest::Vibration(),
                                                         HapticRequest::Pattern(HapticType::Failure)}));
  EXPECT_EQ(RecordingHaptics::WritingTo(::testing::TempDir() + "/no/such/folder/haptics.log"), nullptr);
}

TEST(CreateHapticsBackend, HeadlessNeverTouchesSdl) {
  std::unique_ptr<HapticsBackend> backend = CreateHapticsBackend(true);
  EXPECT_NE(dynamic_cast<NullHaptics*>(backend.get()), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u);
}

TEST(CreateHapticsBackend, WithoutARumbleDeviceFallsBackAndReleasesSdl) {
  std::unique_ptr<HapticsBackend> backend = CreateHapticsBackend(false);
  ASSERT_NE(backend, nullptr);
  // The outcome depends on the hardware. The skip returns from the test, so the checks below run
  // only where the fallback was taken.
  if (dynamic_cast<SdlRumbleHaptics*>(backend.get()) != nullptr) {
    GTEST_SKIP() << "this machine has a rumble device";
  }
  EXPECT_NE(dynamic_cast<NullHaptics*>(backend.get()), nullptr);
  EXPECT_FALSE(backend->hasDevice());
  // Probing for a device may start these subsystems; the fallback must leave neither of them
  // running.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

}  // namespace
}  // namespace qd
