#pragma once
// The ears of the whole game: one master volume for every sound of the process, as the
// player's sound switch sets it. Audio sources scale their volume by it; at 0 they send
// nothing to the sound output at all (their timing runs on as if they played).
namespace qd::AudioListener {

[[nodiscard]] float volume();       // 0 (silent) to 1; 1 until set
void SetVolume(float volume);       // clamped to 0..1

}  // namespace qd::AudioListener
