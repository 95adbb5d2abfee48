/*
 * Keeps two on/off switches in Prefs as 1 or 0; a sound change also reaches the listener's volume
 * at once.
 */
#include "game/audio/GameSettings.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/prefs.h"

namespace qd::GameSettings {

bool SoundOn() { return Prefs::GetInt(SoundOn_PPK, 1) != 0; }
bool HapticsOn() { return Prefs::GetInt(HapticsOn_PPK, 1) != 0; }

void SetSoundOn(bool on) {
  Prefs::SetInt(SoundOn_PPK, on ? 1 : 0);
  ApplyStoredSound();
}

void SetHapticsOn(bool on) { Prefs::SetInt(HapticsOn_PPK, on ? 1 : 0); }

// Reads the stored value back, so SetSoundOn has to write before it calls this.
void ApplyStoredSound() { AudioListener::SetVolume(SoundOn() ? 1.0f : 0.0f); }

}  // namespace qd::GameSettings
