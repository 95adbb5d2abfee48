// Haptics
//   - types and names
//   - NullHaptics
//   - SdlRumbleHaptics (the only part that names SDL)
//   - factory and the process-wide backend
#include "engine/services/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/log.h"

namespace qd {
namespace {

// Must match the enum and both tables indexed by it, kTypes and kPulses. An array with too few
// rows still compiles, and the missing ones become empty names or pulses of zero strength.
constexpr int kHapticTypeCount = 7;

// An enum variable can hold any int through a cast, so this is checked before a type is used as a
// table index.
bool IsValid(HapticType type) {
  const int code = static_cast<int>(type);
  return code >= 0 && code < kHapticTypeCount;
}

struct TypeInfo {
  std::string_view name;
  std::string_view logLine;  // whole, so logging a call never builds a string
};

// Indexed by the enum's code, so the order of the rows is fixed: code 4 must find "light impact".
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
  // Checked on the plain int before the cast: 6 gives HeavyImpact, while -1 and 7 give null.
  if (code < 0 || code >= kHapticTypeCount) return std::nullopt;
  return static_cast<HapticType>(code);
}

std::string_view HapticTypeName(HapticType type) {
  return IsValid(type) ? kTypes[static_cast<std::size_t>(type)].name : "unknown";
}

std::ostream& operator<<(std::ostream& out, const HapticRequest& request) {
  // The type is left out for a vibration, as the equality operator also ignores it there.
  if (request.isVibration) return out << "vibrate";
  return out << HapticTypeName(request.type);
}

HapticsBackend::~HapticsBackend() = default;

// ---- NullHaptics ---------------------------------------------------------------------

void NullHaptics::Play(HapticType type) {
  // A value outside the enum is logged as unknown but still recorded, so calls() shows it.
  Log::Debug(IsValid(type) ? kTypes[static_cast<std::size_t>(type)].logLine : "haptic: unknown");
  Record(HapticRequest::Pattern(type));
}

void NullHaptics::Vibrate() {
  Log::Debug("haptic: vibrate");
  Record(HapticRequest::Vibration());
}

// A ring buffer: callCount_ keeps growing and its remainder picks the slot. The 257th call finds
// callCount_ at 256 and overwrites slot 0, the oldest entry.
void NullHaptics::Record(HapticRequest request) {
  history_[callCount_ % kHistoryCapacity] = request;
  ++callCount_;
}

std::vector<HapticRequest> NullHaptics::calls() const {
  const std::size_t kept = std::min(callCount_, kHistoryCapacity);
  std::vector<HapticRequest> out;
  out.reserve(kept);
  // After 300 calls kept is 256 and i runs from 44 to 299, reading slots 44 to 255 and then 0 to
  // 43, which is oldest first. After Clear the count is 0, so old entries still in the buffer are
  // not returned.
  for (std::size_t i = callCount_ - kept; i < callCount_; ++i) {
    out.push_back(history_[i % kHistoryCapacity]);
  }
  return out;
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
// Belongs to no HapticType, so it stays outside the table; at 400 ms it outlasts every pattern
// there.
constexpr RumblePulse kVibration = {0.8f, 400};

}  // namespace

// Owns the opened device and one reference on SDL's haptic subsystem, so it may be created only
// when Open holds both.
struct SdlRumbleHaptics::Impl {
  SDL_Haptic* device = nullptr;

  ~Impl() {
    // The device is closed first, while the subsystem it belongs to is still running.
    SDL_HapticClose(device);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  void Pulse(RumblePulse pulse) const {
    // Returns at once; SDL stops the rumble after the duration.
    SDL_HapticRumblePlay(device, pulse.strength, pulse.durationMs);
  }
};

// Takes the first device that passes both rumble tests. The subsystem reference taken here goes to
// Impl on success and is given back at the end when no device fits.
std::unique_ptr<SdlRumbleHaptics> SdlRumbleHaptics::Open() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Debug(std::string("haptics: none (") + SDL_GetError() + ")");
    return nullptr;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* device = SDL_HapticOpen(i);
    if (device == nullptr) continue;
    // SDL plays a simple rumble only on a device whose rumble has been initialised, so a device
    // that fails this step is closed and the search goes on.
    if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
      auto impl = std::make_unique<Impl>();
      impl->device = device;
      const char* name = SDL_HapticName(i);
      Log::Debug(std::string("haptics: rumble on ") + (name != nullptr ? name : "a device"));
      // The constructor is private, so make_unique could not call it.
      return std::unique_ptr<SdlRumbleHaptics>(new SdlRumbleHaptics(std::move(impl)));
    }
    SDL_HapticClose(device);
  }
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  Log::Debug("haptics: no device can rumble");
  return nullptr;
}

SdlRumbleHaptics::SdlRumbleHaptics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRumbleHaptics::~SdlRumbleHaptics() = default;

void SdlRumbleHaptics::Play(HapticType type) {
  // A value outside the enum plays nothing, since it has no row in kPulses.
  if (IsValid(type)) impl_->Pulse(kPulses[static_cast<std::size_t>(type)]);
}

void SdlRumbleHaptics::Vibrate() { impl_->Pulse(kVibration); }

// ---- factory and the process-wide backend ----------------------------------------------

std::unique_ptr<HapticsBackend> CreateHapticsBackend(bool headless) {
  if (!headless) {
    if (std::unique_ptr<SdlRumbleHaptics> rumble = SdlRumbleHaptics::Open()) return rumble;
  }
  return std::make_unique<NullHaptics>();
}

namespace {
// Returns the owning pointer itself so that Set can replace it. It is made on first use and never
// left null, which lets Get dereference it without a test.
std::unique_ptr<HapticsBackend>& Installed() {
  static std::unique_ptr<HapticsBackend> backend = std::make_unique<NullHaptics>();
  return backend;
}
}  // namespace

void Haptics::Set(std::unique_ptr<HapticsBackend> backend) {
  // The assignment destroys the previous backend, closing its device if it had one, so a reference
  // from Get must not be kept across Set.
  Installed() = backend ? std::move(backend) : std::make_unique<NullHaptics>();
}

HapticsBackend& Haptics::Get() { return *Installed(); }

}  // namespace qd
