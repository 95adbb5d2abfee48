// Haptics
//   - types and names
//   - RecordingHaptics and NullHaptics
//   - SdlRumbleHaptics (the only part that names SDL)
//   - BrowserVibrationHaptics (web build only)
//   - factory and the process-wide backend
#include "engine/services/haptics.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/log.h"

namespace qd {
namespace {

// Codes run from 0 to 6 and index kTypes, kPulses and kBrowserPatterns directly, so each of these
// tables needs its rows in the order of the enum's codes.
constexpr int kHapticTypeCount = 7;

bool IsValid(HapticType type) {
  const int code = static_cast<int>(type);
  return code >= 0 && code < kHapticTypeCount;
}

struct TypeInfo {
  std::string_view name;
  std::string_view logLine;  // whole, so logging a call never builds a string
};

constexpr std::array<TypeInfo, kHapticTypeCount> kTypes = {{
    {"selection", "haptic: selection"},
    {"success", "haptic: success"},
    {"warning", "haptic: warning"},
    {"failure", "haptic: failure"},
    {"light impact", "haptic: light impact"},
    {"medium impact", "haptic: medium impact"},
    {"heavy impact", "haptic: heavy impact"},
}};

}  // namespace

// ---- types and names -----------------------------------------------------------------

std::optional<HapticType> HapticTypeFromCode(int code) {
  if (code < 0 || code >= kHapticTypeCount) return std::nullopt;
  return static_cast<HapticType>(code);
}

std::string_view HapticTypeName(HapticType type) {
  return IsValid(type) ? kTypes[static_cast<std::size_t>(type)].name : "unknown";
}

std::ostream& operator<<(std::ostream& out, const HapticRequest& request) {
  if (request.isVibration) return out << "vibrate";
  return out << HapticTypeName(request.type);
}

HapticsBackend::~HapticsBackend() = default;

// ---- RecordingHaptics and NullHaptics ---------------------------------------------------

RecordingHaptics::RecordingHaptics() = default;

std::unique_ptr<RecordingHaptics> RecordingHaptics::WritingTo(const std::string& logFile) {
  // Mode "w" empties a log left by an earlier run. The recording takes over the FILE and closes it
  // in its destructor; when the file cannot be opened the caller gets null rather than a recording
  // without a log.
  std::FILE* file = std::fopen(logFile.c_str(), "w");
  if (file == nullptr) {
    Log::Warning("haptics: cannot write the haptics log '" + logFile + "'");
    return nullptr;
  }
  auto recording = std::make_unique<RecordingHaptics>();
  recording->log_ = file;
  return recording;
}

RecordingHaptics::~RecordingHaptics() {
  if (log_ != nullptr) std::fclose(log_);
}

void RecordingHaptics::Play(HapticType type) { Record(HapticRequest::Pattern(type)); }

void RecordingHaptics::Vibrate() { Record(HapticRequest::Vibration()); }

// history_ is a ring: callCount_ keeps counting all calls and its remainder picks the slot, so
// once the ring is full a new call replaces the oldest. The log file, when there is one, is still
// written for every call.
void RecordingHaptics::Record(HapticRequest request) {
  history_[callCount_ % kHistoryCapacity] = request;
  ++callCount_;
  if (log_ != nullptr) {
    const std::string_view name = request.isVibration ? std::string_view("vibrate") : HapticTypeName(request.type);
    std::fwrite(name.data(), 1, name.size(), log_);
    std::fputc('\n', log_);
    std::fflush(log_);  // complete even if the run ends badly
  }
}

std::vector<HapticRequest> RecordingHaptics::calls() const {
  const std::size_t kept = std::min(callCount_, kHistoryCapacity);
  std::vector<HapticRequest> out;
  out.reserve(kept);
  // Walks the call numbers still held, oldest first. With room for 4 and 6 calls made, numbers 2
  // to 5 are read from slots 2, 3, 0 and 1; with 3 calls made, it starts at 0 and returns three.
  for (std::size_t i = callCount_ - kept; i < callCount_; ++i) {
    out.push_back(history_[i % kHistoryCapacity]);
  }
  return out;
}

void NullHaptics::Play(HapticType type) {
  Log::Debug(IsValid(type) ? kTypes[static_cast<std::size_t>(type)].logLine : "haptic: unknown");
  // The base class is named explicitly, as a plain Play would call this override again. It records
  // the call, so calls() works here too; an out-of-range type is logged as unknown but still
  // recorded.
  RecordingHaptics::Play(type);
}

void NullHaptics::Vibrate() {
  Log::Debug("haptic: vibrate");
  RecordingHaptics::Vibrate();
}

// ---- SdlRumbleHaptics ----------------------------------------------------------------

namespace {

struct RumblePulse {
  float strength;  // 0 to 1
  Uint32 durationMs;
};

// Short and light for ticks, long and strong for bad news.
constexpr std::array<RumblePulse, kHapticTypeCount> kPulses = {{
    {0.25f, 12},   // selection
    {0.55f, 50},   // success
    {0.75f, 90},   // warning
    {1.00f, 250},  // failure
    {0.35f, 20},   // light impact
    {0.60f, 35},   // medium impact
    {0.90f, 55},   // heavy impact
}};
constexpr RumblePulse kVibration = {0.8f, 400};

}  // namespace

// Holds one opened device and one use of its SDL subsystem. At most one pointer is set, because
// Open tries a controller only when no haptic device was found. The handle is closed before its
// subsystem is given up, since it is not valid afterwards.
struct SdlRumbleHaptics::Impl {
  SDL_Haptic* device = nullptr;              // a haptic device's rumble, or
  SDL_GameController* controller = nullptr;  // a game controller's rumble motors

  ~Impl() {
    if (device != nullptr) {
      SDL_HapticClose(device);
      SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (controller != nullptr) {
      SDL_GameControllerClose(controller);
      SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
  }
  void Pulse(RumblePulse pulse) const {
    // Returns at once; SDL stops the rumble after the duration.
    if (device != nullptr) SDL_HapticRumblePlay(device, pulse.strength, pulse.durationMs);
    if (controller != nullptr) {
      // Maps the strength to SDL's 16-bit motor range: 0.25 gives 16383 and 1.0 gives 65535. A
      // strength above 1 or below 0 would not fit in Uint16.
      const auto motor = static_cast<Uint16>(pulse.strength * 65535.0f);
      SDL_GameControllerRumble(controller, motor, motor, pulse.durationMs);
    }
  }
};

namespace {

// Returns the first device that can rumble, with the haptic subsystem left running for Impl's
// destructor to quit. If none is found the subsystem is quit here. SDL counts the starts of a
// subsystem, so each successful start needs exactly one quit.
SDL_Haptic* OpenRumbleDevice() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Debug(std::string("haptics: no haptic devices (") + SDL_GetError() + ")");
    return nullptr;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* device = SDL_HapticOpen(i);
    if (device == nullptr) continue;
    // SDL_HapticRumblePlay works only after SDL_HapticRumbleInit, so a device that fails either
    // test is closed and the next is tried.
    if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
      const char* name = SDL_HapticName(i);
      Log::Debug(std::string("haptics: rumble on ") + (name != nullptr ? name : "a device"));
      return device;
    }
    SDL_HapticClose(device);
  }
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  return nullptr;
}

// Follows the same rule as OpenRumbleDevice: the subsystem stays up with a returned controller and
// is quit when there is none. Joysticks that SDL does not know as game controllers are skipped,
// because SDL_GameControllerOpen takes only those it does. Only controllers present at this moment
// are considered.
SDL_GameController* OpenRumbleController() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Debug(std::string("haptics: no game controllers (") + SDL_GetError() + ")");
    return nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) != SDL_TRUE) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (controller == nullptr) continue;
    if (SDL_GameControllerHasRumble(controller) == SDL_TRUE) {
      const char* name = SDL_GameControllerName(controller);
      Log::Debug(std::string("haptics: rumble on the controller ") + (name != nullptr ? name : "without a name"));
      return controller;
    }
    SDL_GameControllerClose(controller);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return nullptr;
}

}  // namespace

// Null tells CreateHapticsBackend to fall back to NullHaptics; otherwise impl_ is set, so Play and
// Vibrate use it without a test.
std::unique_ptr<SdlRumbleHaptics> SdlRumbleHaptics::Open() {
  auto impl = std::make_unique<Impl>();
  impl->device = OpenRumbleDevice();
  if (impl->device == nullptr) impl->controller = OpenRumbleController();
  if (impl->device == nullptr && impl->controller == nullptr) {
    Log::Debug("haptics: nothing can rumble");
    return nullptr;
  }
  return std::unique_ptr<SdlRumbleHaptics>(new SdlRumbleHaptics(std::move(impl)));
}

SdlRumbleHaptics::SdlRumbleHaptics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRumbleHaptics::~SdlRumbleHaptics() = default;

void SdlRumbleHaptics::Play(HapticType type) {
  if (IsValid(type)) impl_->Pulse(kPulses[static_cast<std::size_t>(type)]);
}

void SdlRumbleHaptics::Vibrate() { impl_->Pulse(kVibration); }

// ---- BrowserVibrationHaptics ---------------------------------------------------------

#ifdef __EMSCRIPTEN__
namespace {

// Vibration and pause lengths in ms, vibration first; a phone's browser plays the whole
// pattern and returns at once.
struct VibrationPattern {
  std::array<int, 5> ms;
  int count;
};
constexpr std::array<VibrationPattern, kHapticTypeCount> kBrowserPatterns = {{
    {{12}, 1},                     // selection: a tick
    {{40}, 1},                     // success: a pulse
    {{60, 60, 60}, 3},             // warning: two pulses
    {{120, 60, 120, 60, 250}, 5},  // failure: three, the last long
    {{20}, 1},                     // light impact
    {{35}, 1},                     // medium impact
    {{55}, 1},                     // heavy impact
}};
constexpr VibrationPattern kBrowserVibration = {{400}, 1};

void BrowserVibrate(const VibrationPattern& pattern) {
  // EM_ASM passes the array as a byte address. HEAP32 is indexed in 4-byte words, hence the shift:
  // address 4096 is index 1024. Only count entries are copied into the JavaScript array, so the
  // unused zeros at the end of ms never reach navigator.vibrate.
  EM_ASM(
      {
        if (typeof navigator.vibrate !== 'function') return;
        var ms = [];
        for (var i = 0; i < $1; i++) ms.push(HEAP32[($0 >> 2) + i]);
        navigator.vibrate(ms);
      },
      pattern.ms.data(), pattern.count);
}

}  // namespace

std::unique_ptr<BrowserVibrationHaptics> BrowserVibrationHaptics::Open() {
  const bool vibrates = EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0;
  if (!vibrates) {
    Log::Debug("haptics: the browser cannot vibrate");
    return nullptr;
  }
  Log::Debug("haptics: the browser's vibration");
  return std::make_unique<BrowserVibrationHaptics>();
}

void BrowserVibrationHaptics::Play(HapticType type) {
  if (IsValid(type)) BrowserVibrate(kBrowserPatterns[static_cast<std::size_t>(type)]);
}

void BrowserVibrationHaptics::Vibrate() { BrowserVibrate(kBrowserVibration); }
#endif

// ---- factory and the process-wide backend ----------------------------------------------

std::unique_ptr<HapticsBackend> CreateHapticsBackend(bool headless) {
  if (!headless) {
#ifdef __EMSCRIPTEN__
    if (std::unique_ptr<BrowserVibrationHaptics> browser = BrowserVibrationHaptics::Open()) return browser;
#else
    if (std::unique_ptr<SdlRumbleHaptics> rumble = SdlRumbleHaptics::Open()) return rumble;
#endif
  }
  return std::make_unique<NullHaptics>();
}

namespace {
// A function-local static is made on first use, so it is ready even when another file's static
// initializer asks for it first.
std::unique_ptr<HapticsBackend>& Installed() {
  static std::unique_ptr<HapticsBackend> backend = std::make_unique<NullHaptics>();
  return backend;
}
// Made as the program starts, not at the first haptic, which comes in the middle of play.
[[maybe_unused]] const bool kInstalledAtStart = (Installed(), true);
}  // namespace

void Haptics::Set(std::unique_ptr<HapticsBackend> backend) {
  // Null puts NullHaptics in place, so Get can always dereference. The old backend is destroyed
  // here, closing its device or log, so a reference from an earlier Get must not be used
  // afterwards.
  Installed() = backend ? std::move(backend) : std::make_unique<NullHaptics>();
}

HapticsBackend& Haptics::Get() { return *Installed(); }

}  // namespace qd
