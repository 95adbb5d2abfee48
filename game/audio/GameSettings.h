#pragma once
// The player's switches on the settings screen, kept in the preference store so that they
// hold across runs: sound and haptics, both on until the player turns them off.
//   "SoundOn"   1 on, 0 off: the master volume of every sound (AudioListener)
//   "HapticsOn" 1 on, 0 off: NiceVibrationsMgr makes no haptic call while it is off
#include <string_view>

namespace qd::GameSettings {

inline constexpr std::string_view SoundOn_PPK = "SoundOn";
inline constexpr std::string_view HapticsOn_PPK = "HapticsOn";

[[nodiscard]] bool SoundOn();
[[nodiscard]] bool HapticsOn();
// Store the switch and apply it at once.
void SetSoundOn(bool on);
void SetHapticsOn(bool on);
// Puts the stored sound switch into effect (the game scene does it as it starts).
void ApplyStoredSound();

}  // namespace qd::GameSettings
