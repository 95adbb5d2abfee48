#pragma once
// Haptic feedback: typed patterns (a selection tick, a success pulse, ...) and plain
// vibration. Game code calls Haptics::Get(); the app installs the backend it picked with
// CreateHapticsBackend. Every call plays at once and returns; nothing is queued.
#include <array>
#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// The codes are part of the game's data: keep them stable.
enum class HapticType {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
};

// Null for a code outside 0-6.
[[nodiscard]] std::optional<HapticType> HapticTypeFromCode(int code);
// "selection", "success", "warning", "failure", "light impact", "medium impact",
// "heavy impact"; "unknown" for a value outside the enum.
[[nodiscard]] std::string_view HapticTypeName(HapticType type);

class HapticsBackend {
 public:
  HapticsBackend() = default;
  HapticsBackend(const HapticsBackend&) = delete;
  HapticsBackend& operator=(const HapticsBackend&) = delete;
  virtual ~HapticsBackend();

  // Plays the pattern of `type`. There is no fallback to a plain vibration: a device
  // without patterns plays nothing.
  virtual void Play(HapticType type) = 0;
  // Plain device vibration.
  virtual void Vibrate() = 0;
  // False when nothing can be felt (no vibrator, no rumble): the game shows its haptics
  // switch as unavailable.
  [[nodiscard]] virtual bool hasDevice() const = 0;
};

// One call as a recording backend saw it.
struct HapticRequest {
  bool isVibration = false;                 // Vibrate(), else Play(type)
  HapticType type = HapticType::Selection;  // for Play only

  static constexpr HapticRequest Pattern(HapticType t) { return {false, t}; }
  static constexpr HapticRequest Vibration() { return {true, HapticType::Selection}; }
  friend bool operator==(const HapticRequest& a, const HapticRequest& b) {
    return a.isVibration == b.isVibration && (a.isVibration || a.type == b.type);
  }
};
std::ostream& operator<<(std::ostream& out, const HapticRequest& request);

// Stands in for a device and records the calls in order, so tests and tools see exactly
// what was asked. The record holds the latest kHistoryCapacity calls in a fixed buffer, so
// long runs never grow it. With a log file, every call is also written to it as a line
// ("selection", "vibrate") at once.
class RecordingHaptics : public HapticsBackend {
 public:
  static constexpr std::size_t kHistoryCapacity = 256;

  RecordingHaptics();
  // The file is made anew; null when it cannot be written (a warning says so).
  [[nodiscard]] static std::unique_ptr<RecordingHaptics> WritingTo(const std::string& logFile);
  ~RecordingHaptics() override;

  void Play(HapticType type) override;
  void Vibrate() override;
  [[nodiscard]] bool hasDevice() const override { return true; }

  // The recorded calls, oldest first.
  [[nodiscard]] std::vector<HapticRequest> calls() const;
  // Calls since construction or the last Clear, including those no longer recorded.
  [[nodiscard]] std::size_t callCount() const { return callCount_; }
  void Clear() { callCount_ = 0; }

 private:
  void Record(HapticRequest request);
  std::array<HapticRequest, kHistoryCapacity> history_{};
  std::size_t callCount_ = 0;
  std::FILE* log_ = nullptr;
};

// No device: logs a debug line per call ("haptic: selection", "haptic: vibrate") and
// records the calls as RecordingHaptics does. The player's haptics switch shows it has
// nothing to switch.
class NullHaptics final : public RecordingHaptics {
 public:
  void Play(HapticType type) override;
  void Vibrate() override;
  [[nodiscard]] bool hasDevice() const override { return false; }
};

// Rumble on the first SDL haptic device that offers it (a phone's vibrator, a gamepad's
// force feedback), else on the first game controller that can rumble; each pattern is one
// pulse with a strength and a length of its own. Main thread only.
class SdlRumbleHaptics final : public HapticsBackend {
 public:
  // Null when no device can rumble (a debug line says so).
  [[nodiscard]] static std::unique_ptr<SdlRumbleHaptics> Open();
  ~SdlRumbleHaptics() override;

  void Play(HapticType type) override;
  void Vibrate() override;
  [[nodiscard]] bool hasDevice() const override { return true; }

 private:
  struct Impl;
  explicit SdlRumbleHaptics(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The browser's vibration (navigator.vibrate), one pattern of pulses per kind. Only in
// the web build.
#ifdef __EMSCRIPTEN__
class BrowserVibrationHaptics final : public HapticsBackend {
 public:
  // Null when the browser has no navigator.vibrate.
  [[nodiscard]] static std::unique_ptr<BrowserVibrationHaptics> Open();

  void Play(HapticType type) override;
  void Vibrate() override;
  [[nodiscard]] bool hasDevice() const override { return true; }
};
#endif

// NullHaptics when headless (no device is looked for) or when nothing can vibrate;
// otherwise the browser's vibration in the web build, SdlRumbleHaptics on the desktop.
[[nodiscard]] std::unique_ptr<HapticsBackend> CreateHapticsBackend(bool headless);

// The process-wide backend; a NullHaptics until the app sets one. Close it (Set(nullptr))
// before SDL shuts down.
namespace Haptics {
// Null puts a fresh NullHaptics in place.
void Set(std::unique_ptr<HapticsBackend> backend);
[[nodiscard]] HapticsBackend& Get();
}  // namespace Haptics

}  // namespace qd
